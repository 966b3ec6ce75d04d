#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""Serves the browser page's site, as scripts/web runs it:

    serve.py SITE PORT

on http://127.0.0.1:PORT/ (0: any free port), until interrupted; prints
its address, and ends with one line and status 1 if it cannot have the
port. It serves the regular files of SITE and nothing else: no folder
listing, nothing outside SITE (a symlink that leads out is a missing
file), a folder's index.html for its address with a slash, and a 301 to
that address for one without. GET and HEAD are all it answers; any
other method gets 405. A file with a compressed copy beside it goes as
that copy to a browser that accepts it (.br with Content-Encoding: br
first, then .gz with gzip; a coding named in Accept-Encoding counts
over *), always with Vary: Accept-Encoding and the type of the file
itself (application/wasm for the wasm, which streaming compilation asks
for); a copy asked for by its own name goes as what it is. A file whose
name holds its content's hash (NAME.HASH.EXT) may be kept for good;
every other file, index.html first, must be asked again (Cache-Control:
no-cache), and each has an ETag, so a browser that asks again gets 304
while it is the same (and a Last-Modified, but a file named by its
content). No answer names the server. Every answer but a 304 says
X-Content-Type-Options: nosniff; a page goes with the
Content-Security-Policy of its own <meta> tag and frame-ancestors
'none' as a header, and Referrer-Policy: no-referrer.

It holds under a flood of connections: a request's line and headers
must all come within IDLE_S of the server's waiting for them (from the
connection's start, or the end of the answer before), at most
CONNECTIONS are served at once (fewer when the file limit is lower),
each by a thread, and when all are taken the one that has waited
longest for its request is closed to make room; the system queues
BACKLOG more; out of file descriptors, it waits a moment before it
takes the next. A body sent with a request is read and dropped when it
is at most BODY_MAX bytes, else the connection ends after the answer,
so that a body is never read as a request; a request whose headers
break off is not answered. One line a request goes to standard error;
a client that hangs up is no error.
"""

import contextlib
import email.utils
import errno
import http.server
import io
import os
import re
import resource
import shutil
import socket
import sys
import threading
import time
import traceback
import urllib.parse

CODINGS = (("br", ".br"), ("gzip", ".gz"))  # in the order preferred
TYPES = {".html": "text/html; charset=utf-8",
         ".js": "text/javascript; charset=utf-8",
         ".txt": "text/plain; charset=utf-8",
         ".conf": "text/plain; charset=utf-8",
         ".wasm": "application/wasm",
         ".zip": "application/zip",
         ".gz": "application/gzip"}
BYTES = "application/octet-stream"  # the type of the rest: .COM, .br
NAMED = re.compile(r"\.[0-9a-f]{8}\.[^./]+$")  # NAME.HASH.EXT
KEPT = "max-age=31536000, immutable"
POLICY = re.compile(rb'<meta http-equiv="Content-Security-Policy"\s+content="([^"]*)"')
IDLE_S = 20
CONNECTIONS = 256
BACKLOG = 511  # as nginx's
BODY_MAX = 65536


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


def policy(page):
    """The headers that go with a page: its own Content-Security-Policy,
    as its <meta> tag gives it, with the framing rule that a tag cannot
    carry."""
    with open(page, "rb") as f:
        found = POLICY.search(f.read())
    rule = (found.group(1).decode("ascii") + "; " if found else "") + "frame-ancestors 'none'"
    return {"Content-Security-Policy": rule, "Referrer-Policy": "no-referrer"}


class Reader(io.RawIOBase):
    """A connection's bytes, each read waiting no longer than is left
    until `until` (a time.monotonic()): a client that sends its request
    a byte at a time still has no more than that."""

    def __init__(self, sock):
        self.sock = sock
        self.until = 0.0
        self.ended = False  # the client sends no more

    def readable(self):
        return True

    def readinto(self, buffer):
        left = self.until - time.monotonic()
        if left <= 0:
            raise TimeoutError("the request took too long")
        self.sock.settimeout(left)
        n = self.sock.recv_into(buffer)
        self.ended = n == 0
        return n


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # keeps the connection for the next file
    disable_nagle_algorithm = True  # each answer goes out as it is written
    timeout = IDLE_S
    site = None  # the folder served

    # The status line and the date, with no Server header: what serves
    # the site is nothing a browser needs with every answer.
    def send_response(self, code, message=None):
        self.log_request(code)
        self.send_response_only(code, message)
        self.send_header("Date", self.date_time_string())

    def setup(self):
        super().setup()
        self.rfile.close()  # read instead by one that keeps the deadline
        self.reader = Reader(self.connection)
        self.rfile = io.BufferedReader(self.reader)

    def handle_one_request(self):
        self.reader.until = time.monotonic() + self.timeout
        self.server.waiting(self.connection, True)
        try:
            self.raw_requestline = self.rfile.readline(65537)
            if len(self.raw_requestline) > 65536:
                self.requestline = self.request_version = self.command = ""
                return self.send_error(414)
            if not self.raw_requestline:
                self.close_connection = True
                return
            if not self.parse_request():
                return
            if self.reader.ended:  # its headers broke off: no request
                self.close_connection = True
                return
            self.drop_body()
            self.server.waiting(self.connection, False)
            self.connection.settimeout(self.timeout)
            if self.command in ("GET", "HEAD"):
                self.answer(body=self.command == "GET")
            else:
                self.reply(405, b"Method not allowed\n", True, {"Allow": "GET, HEAD"})
            self.wfile.flush()
        except TimeoutError:
            self.close_connection = True

    def drop_body(self):
        """Reads a request's body, which no answer here needs, when it is
        short and its length is given once; with any other body the
        connection ends after the answer."""
        lengths = self.headers.get_all("Content-Length", [])
        if "Transfer-Encoding" in self.headers or len(lengths) > 1 or (
                lengths and not (lengths[0].isdigit() and int(lengths[0]) <= BODY_MAX)):
            self.close_connection = True
        elif lengths:
            self.rfile.read(int(lengths[0]))

    def send_error(self, code, message=None, explain=None):
        # A request that could not be read: answered in plain text, as
        # every other, and the connection ended.
        self.close_connection = True
        self.reply(code, f"{message or self.responses[code][0]}\n".encode("latin-1", "replace"),
                   self.command != "HEAD", {"Connection": "close"})

    def target(self):
        """The path of the site that the request names, as its parts,
        with whether it ends in a slash; None when it names none."""
        url = urllib.parse.urlsplit(self.path)
        path = urllib.parse.unquote(url.path)
        if not path.startswith("/") or "\0" in path or "\\" in path:
            return None
        parts = [p for p in path.split("/") if p]
        if any(p in (".", "..") for p in parts):
            return None
        return parts, path.endswith("/")

    def inside(self, name, kind=os.path.isfile):
        """Whether name is a regular file of the site (or, by kind, a
        folder), symlinks followed."""
        root = os.path.realpath(self.site)
        real = os.path.realpath(name)
        return os.path.commonpath([root, real]) == root and kind(real)

    def answer(self, body):
        found = self.target()
        if found is None:
            return self.reply(404, b"Not found\n", body)
        parts, slash = found
        path = os.path.join(self.site, *parts)
        if parts and not slash and self.inside(path, os.path.isdir):
            # Built from the parts, so that it can never start with //,
            # which a browser would take for another host.
            where = "/" + "".join(urllib.parse.quote(p) + "/" for p in parts)
            return self.reply(301, b"Moved permanently\n", body, {"Location": where})
        if slash:
            path = os.path.join(path, "index.html")
        if not self.inside(path):
            return self.reply(404, b"Not found\n", body)
        sent = path
        copies = [] if path.endswith((".br", ".gz")) else [
            (coding, path + ext) for coding, ext in CODINGS if self.inside(path + ext)]
        kind = TYPES.get(os.path.splitext(path)[1].lower(), BYTES)
        headers = {"Content-Type": kind,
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
            if kind.startswith("text/html"):
                headers.update(policy(path))
        except OSError:
            return self.reply(404, b"Not found\n", body)
        with f:
            stat = os.fstat(f.fileno())
            headers["ETag"] = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}"'
            # A file named by its content never changes: its ETag is all a
            # browser asking again after a year needs.
            if not NAMED.search(path):
                headers["Last-Modified"] = email.utils.formatdate(stat.st_mtime, usegmt=True)
            if self.unchanged(headers["ETag"], stat.st_mtime):
                for name in ("Content-Security-Policy", "Referrer-Policy"):
                    headers.pop(name, None)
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
        if code != 304:  # the browser keeps the headers of what it has
            self.send_header("X-Content-Type-Options", "nosniff")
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
    request_queue_size = BACKLOG

    def __init__(self, address, handler, connections):
        super().__init__(address, handler)
        self.connections = connections
        self.lock = threading.Lock()
        # Each connection open: since when it waits for its request, or
        # None while it is answered.
        self.open = {}

    def get_request(self):
        try:
            return super().get_request()
        except OSError as e:
            # Out of descriptors: the connection stays queued, and the
            # loop waits a moment rather than asking again at once.
            if e.errno in (errno.EMFILE, errno.ENFILE):
                time.sleep(0.05)
            raise

    def verify_request(self, request, client_address):
        with self.lock:
            if len(self.open) >= self.connections:
                waiting = [c for c, since in self.open.items() if since is not None]
                if not waiting:
                    return False
                oldest = min(waiting, key=self.open.get)
                del self.open[oldest]
                with contextlib.suppress(OSError):
                    oldest.shutdown(socket.SHUT_RDWR)
            self.open[request] = time.monotonic()
        return True

    def waiting(self, connection, waits):
        """Marks a connection as waiting for its request (from now, unless
        it waits already), or as answered."""
        with self.lock:
            if connection not in self.open:
                return
            if not waits:
                self.open[connection] = None
            elif self.open[connection] is None:
                self.open[connection] = time.monotonic()

    def shutdown_request(self, request):
        with self.lock:
            self.open.pop(request, None)
        super().shutdown_request(request)

    def handle_error(self, request, client_address):
        # A client that hangs up, or goes quiet, is none of the server's
        # errors.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            traceback.print_exc()


def connection_limit():
    """CONNECTIONS, or fewer where the file limit would not hold each
    connection's socket and the file it sends."""
    soft, _ = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft == resource.RLIM_INFINITY:
        return CONNECTIONS
    return max(8, min(CONNECTIONS, (soft - 64) // 2))


def make_server(site, port, idle=IDLE_S, connections=None):
    handler = type("SiteHandler", (Handler,), {"site": site, "timeout": idle})
    return Server(("127.0.0.1", port), handler, connections or connection_limit())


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
