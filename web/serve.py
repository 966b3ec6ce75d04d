#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""Serves the browser page's site, as scripts/web runs it:

    serve.py SITE PORT

on http://127.0.0.1:PORT/ (0: any free port), until interrupted; prints
its address, and ends with one line and status 1 if it cannot have the
port. It serves the regular files of SITE and nothing else: no folder
listing, nothing outside SITE (a symlink that leads out is a missing
file), a folder's index.html for its address with a slash. A file with a compressed
copy beside it goes as that copy to a browser that accepts it (.br with
Content-Encoding: br first, then .gz with gzip; a coding named in
Accept-Encoding counts over *), always with Vary: Accept-Encoding and
the type of the file itself (application/wasm for the wasm, which
streaming compilation asks for); a copy asked for by its own name goes
as what it is. A file whose name holds its content's hash (NAME.HASH.EXT)
may be kept for good; every other file, index.html first, must be asked
again (Cache-Control: no-cache), and each has an ETag, so a browser that
asks again gets 304 while it is the same. One line a request goes to
standard error; a client that hangs up is no error, and a connection
that says nothing for IDLE_S is closed.
"""

import email.utils
import http.server
import os
import re
import shutil
import sys
import traceback
import urllib.parse

CODINGS = (("br", ".br"), ("gzip", ".gz"))  # in the order preferred
TYPES = {".html": "text/html; charset=utf-8",
         ".js": "text/javascript; charset=utf-8",
         ".txt": "text/plain; charset=utf-8",
         ".conf": "text/plain; charset=utf-8",
         ".wasm": "application/wasm",
         ".zip": "application/zip",
         ".gz": "application/gzip"}  # and bytes for the rest: .COM, .br
NAMED = re.compile(r"\.[0-9a-f]{8}\.[^./]+$")  # NAME.HASH.EXT
KEPT = "public, max-age=31536000, immutable"
IDLE_S = 20


def accepted(header, coding):
    """Whether an Accept-Encoding header takes coding: with a q above 0
    where it names it, else where it names *."""
    q = {}
    for item in header.split(","):
        name, *params = [p.strip() for p in item.split(";")]
        value = 1.0
        for p in params:
            if p.lower().startswith("q="):
                try:
                    value = float(p[2:])
                except ValueError:
                    value = 0.0
        q[name.lower()] = value
    return q.get(coding, q.get("*", 0.0)) > 0


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # keeps the connection for the next file
    disable_nagle_algorithm = True  # each answer goes out as it is written
    timeout = IDLE_S
    site = None  # the folder served

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def file(self):
        """The file of the site that the request names, or None."""
        url = urllib.parse.urlsplit(self.path)
        path = urllib.parse.unquote(url.path)
        if not path.startswith("/") or "\0" in path or "\\" in path:
            return None
        parts = [p for p in path.split("/") if p]
        if any(p in (".", "..") for p in parts):
            return None
        root = os.path.realpath(self.site)
        name = os.path.join(root, *parts)
        if path.endswith("/"):
            name = os.path.join(name, "index.html")
        return name if self.inside(name) else None

    def inside(self, name):
        """Whether name is a regular file of the site, symlinks followed."""
        root = os.path.realpath(self.site)
        real = os.path.realpath(name)
        return os.path.commonpath([root, real]) == root and os.path.isfile(real)

    def answer(self, body):
        path = sent = self.file()
        if path is None:
            return self.reply(404, b"Not found\n", body)
        copies = [] if path.endswith((".br", ".gz")) else [
            (coding, path + ext) for coding, ext in CODINGS if self.inside(path + ext)]
        headers = {"Content-Type": TYPES.get(os.path.splitext(path)[1].lower(),
                                             "application/octet-stream"),
                   "Cache-Control": KEPT if NAMED.search(path) else "no-cache"}
        if copies:
            headers["Vary"] = "Accept-Encoding"
            asked = self.headers.get("Accept-Encoding", "")
            for coding, copy in copies:
                if accepted(asked, coding):
                    sent = copy
                    headers["Content-Encoding"] = coding
                    break
        try:
            f = open(sent, "rb")
        except OSError:
            return self.reply(404, b"Not found\n", body)
        with f:
            stat = os.fstat(f.fileno())
            headers["ETag"] = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}"'
            headers["Last-Modified"] = email.utils.formatdate(stat.st_mtime, usegmt=True)
            if self.unchanged(headers["ETag"], stat.st_mtime):
                return self.reply(304, b"", False, headers)
            headers["Content-Length"] = str(stat.st_size)
            self.head(200, headers)
            if body:
                shutil.copyfileobj(f, self.wfile)

    def unchanged(self, etag, mtime):
        """Whether the browser's copy is this file, by its ETag, or by its
        time where it gives no ETag."""
        tags = self.headers.get("If-None-Match")
        if tags is not None:
            return etag in [t.strip() for t in tags.split(",")] or tags.strip() == "*"
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError):
                return False
        return False

    def head(self, code, headers):
        self.send_response(code)
        for name, value in headers.items():
            self.send_header(name, value)
        self.end_headers()

    def reply(self, code, text, body, headers=None):
        headers = dict(headers or {})
        if code != 304:
            headers.setdefault("Content-Type", "text/plain; charset=utf-8")
            headers["Content-Length"] = str(len(text))
        self.head(code, headers)
        if body:
            self.wfile.write(text)

    # One line a request, from log_request; what else the base class
    # would log (the error of a refused request, a timeout) is no
    # request of its own.
    def log_error(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A client that hangs up, or goes quiet, is none of the server's
        # errors.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            traceback.print_exc()


def make_server(site, port, idle=IDLE_S):
    handler = type("SiteHandler", (Handler,), {"site": site, "timeout": idle})
    return Server(("127.0.0.1", port), handler)


def main():
    site, port = sys.argv[1], int(sys.argv[2])
    try:
        server = make_server(site, port)
    except OSError as e:
        sys.exit(f"web: cannot serve on port {port} ({e.strerror}); pick another "
                 "with scripts/web PORT, or scripts/web 0 for any free one")
    print(f"PELTRAX in DOSBox: http://127.0.0.1:{server.server_port}/ "
          "(Ctrl-C ends the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
