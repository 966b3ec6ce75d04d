#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""scripts/web serves build/web through web/serve.py, or says in one line
that it cannot have the port: run from a copy of it, of scripts/configure
and of web/serve.py, with stand-ins for scripts/deps and cmake, over a
site of a few files. The server itself answers a table of requests over
such a site: each file, or its compressed copy in its stead to a browser
that accepts it, with how long it may be kept, 304 while it is the same,
a folder's address without its slash sent to the one with it, and
nothing else (no folder listing, nothing out of the site, 405 for a
method other than GET and HEAD); the page with its policy as headers,
and every answer with nosniff; a body sent with a request never read as
a request; one log line a request, no traceback for a client that hangs
up, and a connection that says nothing closed. test_serve_flood.py
floods it."""

import contextlib
import http.client
import importlib.util
import io
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.request

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SERVE = os.path.join(ROOT, "web", "serve.py")
POLICY = "default-src 'none'; script-src 'self' 'sha256-x'"
SITE = {"index.html": ('<!DOCTYPE html>\n<meta http-equiv="Content-Security-Policy"\n'
                       f'      content="{POLICY}">\n<title>page</title>\n').encode(),
        "index.html.br": b"index as brotli",
        "page.0123abcd.js": b"// named by its content\n",
        "emulators/x.js": b"// a script\n",
        # Stand-ins for a file's compressed copies: the server sends
        # them as they are.
        "emulators/x.wasm": b"\0asm plain",
        "emulators/x.wasm.br": b"as brotli",
        "emulators/x.wasm.gz": b"as gzip"}
USAGE = "web: the port is a number from 0 to 65535: scripts/web [PORT]\n"
# The server is on loopback: asked directly, whatever proxy the
# environment names.
urlopen = urllib.request.build_opener(urllib.request.ProxyHandler({})).open
KEPT = "max-age=31536000, immutable"
WASM = ("application/wasm", "no-cache", "Accept-Encoding")

# A request (path, Accept-Encoding) and the answer: status, body (None:
# the server's text for a missing file), Content-Encoding, Content-Type,
# Cache-Control, Vary.
CASES = [
    ("/", None, 200, SITE["index.html"], None, "text/html; charset=utf-8", "no-cache",
     "Accept-Encoding"),
    ("/index.html", "gzip, br", 200, SITE["index.html.br"], "br",
     "text/html; charset=utf-8", "no-cache", "Accept-Encoding"),
    ("/page.0123abcd.js", "br", 200, SITE["page.0123abcd.js"], None,
     "text/javascript; charset=utf-8", KEPT, None),
    # Each copy in its file's stead, by what the browser accepts.
    ("/emulators/x.wasm", "gzip, deflate, br, zstd", 200, b"as brotli", "br", *WASM),
    ("/emulators/x.wasm", "gzip, deflate", 200, b"as gzip", "gzip", *WASM),
    ("/emulators/x.wasm", "br;q=0, gzip", 200, b"as gzip", "gzip", *WASM),
    ("/emulators/x.wasm", "BR;Q=0.5", 200, b"as brotli", "br", *WASM),
    ("/emulators/x.wasm", "*;q=0, br", 200, b"as brotli", "br", *WASM),
    ("/emulators/x.wasm", "br;q=0, *", 200, b"as gzip", "gzip", *WASM),
    ("/emulators/x.wasm", "identity", 200, b"\0asm plain", None, *WASM),
    ("/emulators/x.wasm", None, 200, b"\0asm plain", None, *WASM),
    # A copy asked for by its own name is what it is.
    ("/index.html.br", "br", 200, b"index as brotli", None, "application/octet-stream",
     "no-cache", None),
    ("/emulators/x.wasm.gz", "gzip", 200, b"as gzip", None, "application/gzip",
     "no-cache", None),
    # No folder listing, nothing outside the site.
    ("/emulators/", None, 404, None, None, "text/plain; charset=utf-8", None, None),
    ("/emulators", None, 301, b"Moved permanently\n", None, "text/plain; charset=utf-8",
     None, None),
    ("/outside", None, 404, None, None, "text/plain; charset=utf-8", None, None),
    ("/emulators/../../outside", None, 404, None, None, "text/plain; charset=utf-8",
     None, None),
    ("/%2e%2e/outside", None, 404, None, None, "text/plain; charset=utf-8", None, None),
    ("/%00", None, 404, None, None, "text/plain; charset=utf-8", None, None),
    ("/nothing.js", None, 404, None, None, "text/plain; charset=utf-8", None, None),
]


def make_site(root):
    site = os.path.join(root, "build", "web")
    for name, data in SITE.items():
        path = os.path.join(site, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    # A file beside the site, which a symlink planted in it leads to.
    with open(os.path.join(root, "outside"), "wb") as f:
        f.write(b"not the site's\n")
    os.symlink(os.path.join(root, "outside"), os.path.join(site, "outside"))
    return site


class ScriptsWeb(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        scripts = os.path.join(tmp.name, "scripts")
        bin_dir = os.path.join(tmp.name, "bin")
        os.makedirs(scripts)
        os.makedirs(bin_dir)
        os.makedirs(os.path.join(tmp.name, "web"))
        # scripts/web, the scripts/configure it calls and its server, as
        # they are.
        for name in ("scripts/web", "scripts/configure", "web/serve.py"):
            shutil.copy(os.path.join(ROOT, name), os.path.join(tmp.name, name))
        for path in (os.path.join(scripts, "deps"),
                     os.path.join(bin_dir, "cmake")):
            with open(path, "w") as f:
                f.write("#!/bin/sh\nexit 0\n")
            os.chmod(path, 0o755)
        make_site(tmp.name)
        self.script = os.path.join(scripts, "web")
        self.env = dict(os.environ,
                        PATH=bin_dir + os.pathsep + os.environ["PATH"])

    def run_script(self, *args):
        return subprocess.run([self.script, *args], env=self.env,
                              stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=60)

    def test_a_port_in_use_is_one_line_and_status_1(self):
        with socket.socket() as busy:
            busy.bind(("127.0.0.1", 0))
            busy.listen()
            port = busy.getsockname()[1]
            run = self.run_script(str(port))
        self.assertEqual(
            (run.returncode, run.stdout, run.stderr),
            (1, "", f"web: cannot serve on port {port} (Address already in "
             "use); pick another with scripts/web PORT, or scripts/web 0 "
             "for any free one\n"))

    def test_a_port_that_is_none(self):
        for port in ("x", "8o", "-1", "65536", "123456"):
            with self.subTest(port=port):
                run = self.run_script(port)
                self.assertEqual((run.returncode, run.stdout, run.stderr),
                                 (1, "", USAGE))

    def test_serves_the_site_on_the_port_it_names(self):
        server = subprocess.Popen([self.script, "0"], env=self.env,
                                  stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
        try:
            line = server.stdout.readline()
            self.assertRegex(line, r"^PELTRAX in DOSBox: http://127\.0\.0\.1:"
                             r"[1-9][0-9]*/ \(Ctrl-C ends the server\)\n$")
            url = line.split()[3]
            with urlopen(url, timeout=30) as r:
                self.assertEqual(r.read(), SITE["index.html"])
        finally:
            server.send_signal(signal.SIGINT)
            out, err = server.communicate(timeout=30)
        self.assertEqual((server.returncode, out), (0, ""))
        self.assertRegex(err, r'^127\.0\.0\.1 - - \[[^]]+\] "GET / HTTP/1\.1" 200 -\n$')


def load_server():
    found = importlib.util.spec_from_file_location("serve", SERVE)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


class Server(unittest.TestCase):
    """web/serve.py's server, in this process, closing idle connections
    after IDLE_S; what it logs is read from standard error."""

    IDLE_S = 1

    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.site = make_site(tmp.name)
        self.log = io.StringIO()
        stderr = contextlib.redirect_stderr(self.log)
        stderr.__enter__()
        self.addCleanup(stderr.__exit__, None, None, None)
        server = load_server().make_server(self.site, 0, idle=self.IDLE_S)
        self.port = server.server_port
        thread = threading.Thread(target=server.serve_forever)
        thread.start()
        self.addCleanup(thread.join)
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)

    def connect(self):
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)

    def get(self, path, headers=None, method="GET", connection=None):
        c = connection or self.connect()
        c.request(method, path, headers=headers or {})
        r = c.getresponse()
        body = r.read()
        if not connection:
            c.close()
        return r, body

    def test_each_request_gets_its_file_or_404(self):
        c = self.connect()  # one connection, kept for every request
        self.addCleanup(c.close)
        for path, accepted, status, body, coding, kind, cache, vary in CASES:
            with self.subTest(path=path, accepted=accepted):
                r, got = self.get(path, {"Accept-Encoding": accepted} if accepted else {},
                                  connection=c)
                self.assertEqual(
                    (r.status, got, r.getheader("Content-Encoding"),
                     r.getheader("Content-Type"), r.getheader("Cache-Control"),
                     r.getheader("Vary")),
                    (status, b"Not found\n" if body is None else body, coding, kind,
                     cache, vary))
        lines = self.log.getvalue().splitlines()
        self.assertEqual([l.split('"')[1:] for l in lines],
                         [[f"GET {p} HTTP/1.1", f" {s} -"] for p, _, s, *_ in CASES],
                         "one line a request")

    def test_head_and_304_for_each_coding(self):
        for accepted in ("br", "gzip", "identity"):
            with self.subTest(accepted=accepted):
                asked = {"Accept-Encoding": accepted}
                first, body = self.get("/emulators/x.wasm", asked)
                head, none = self.get("/emulators/x.wasm", asked, method="HEAD")
                self.assertEqual((head.status, none, head.getheader("ETag"),
                                  head.getheader("Content-Length")),
                                 (200, b"", first.getheader("ETag"), str(len(body))))
                for condition in ({"If-None-Match": first.getheader("ETag")},
                                  {"If-Modified-Since": first.getheader("Last-Modified")}):
                    again, nothing = self.get("/emulators/x.wasm", {**asked, **condition})
                    self.assertEqual((again.status, nothing, again.getheader("ETag"),
                                      again.getheader("Vary")),
                                     (304, b"", first.getheader("ETag"), "Accept-Encoding"))
                changed, _ = self.get("/emulators/x.wasm",
                                      {**asked, "If-None-Match": '"another"'})
                self.assertEqual(changed.status, 200)

    def test_a_folder_without_its_slash_goes_to_the_one_with_it(self):
        # None: not a folder of the site.
        for path, where in (("/emulators", "/emulators/"), ("/emulators?x=1", "/emulators/"),
                            ("//emulators", "/emulators/"), ("/%65mulators", "/emulators/"),
                            ("/emulators/", None), ("/outside", None), ("/nothing", None)):
            with self.subTest(path=path):
                r, _ = self.get(path)
                self.assertEqual((r.status, r.getheader("Location")),
                                 (301, where) if where else (404, None))

    def test_headers_of_the_page_and_of_every_answer(self):
        page = {"Content-Security-Policy": POLICY + "; frame-ancestors 'none'",
                "Referrer-Policy": "no-referrer", "X-Content-Type-Options": "nosniff"}
        other = {"Content-Security-Policy": None, "Referrer-Policy": None,
                 "X-Content-Type-Options": "nosniff"}
        for path, accepted, want in (("/", None, page), ("/index.html", "br", page),
                                     ("/emulators/x.js", None, other),
                                     ("/index.html.br", None, other),
                                     ("/nothing", None, other), ("/emulators", None, other)):
            with self.subTest(path=path, accepted=accepted):
                r, _ = self.get(path, {"Accept-Encoding": accepted} if accepted else {})
                self.assertEqual({h: r.getheader(h) for h in want}, want)
        # Every file has an ETag, and a date unless its name holds its
        # content's hash; no answer names the server.
        answers = [self.get(p)[0] for p in ("/page.0123abcd.js", "/emulators/x.js", "/nothing")]
        self.assertEqual([(r.getheader("ETag") is not None, r.getheader("Last-Modified") is not None,
                           r.getheader("Server"), r.getheader("Date") is not None)
                          for r in answers],
                         [(True, False, None, True), (True, True, None, True),
                          (False, False, None, True)])

    def test_other_methods_get_405(self):
        for method in ("POST", "PUT", "DELETE", "OPTIONS", "TRACE", "PATCH", "FOO"):
            with self.subTest(method=method):
                r, body = self.get("/", method=method)
                self.assertEqual((r.status, r.getheader("Allow"), body,
                                  r.getheader("X-Content-Type-Options")),
                                 (405, "GET, HEAD", b"Method not allowed\n", "nosniff"))

    def exchange(self, data):
        """What the server sends back for data, sent at once on a
        connection, until it closes the connection or says no more."""
        with socket.create_connection(("127.0.0.1", self.port)) as s:
            s.sendall(data)
            s.settimeout(self.IDLE_S * 10)
            got = b""
            with contextlib.suppress(TimeoutError, ConnectionResetError):
                while chunk := s.recv(65536):
                    got += chunk
        return got

    def test_a_body_is_never_read_as_a_request(self):
        smuggled = b"GET /outside HTTP/1.1\r\nHost: x\r\n\r\n"
        chunked = b"%x\r\n%s\r\n0\r\n\r\n" % (len(smuggled), smuggled)
        then = b"GET /emulators/x.js HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"
        # The headers and body of a first request, the requests the
        # server then logs, and whether it answers the one sent after.
        cases = [
            (b"Content-Length: %d\r\n" % len(smuggled), smuggled, ["GET /", "GET /emulators/x.js"]),
            (b"Content-Length: 0\r\n", b"", ["GET /", "GET /emulators/x.js"]),
            (b"Transfer-Encoding: chunked\r\n", chunked, ["GET /"]),
            (b"Content-Length: 70000\r\n", smuggled, ["GET /"]),
            (b"Content-Length: %d\r\nContent-Length: 0\r\n" % len(smuggled), smuggled,
             ["GET /"]),
            (b"Content-Length: x\r\n", smuggled, ["GET /"]),
            (b"Content-Length: %d\r\n" % len(smuggled), smuggled,
             ["POST /", "GET /emulators/x.js"]),
        ]
        for head, body, logged in cases:
            with self.subTest(head=head):
                self.log.seek(0)
                self.log.truncate()
                method = logged[0].split()[0].encode()
                got = self.exchange(method + b" / HTTP/1.1\r\nHost: x\r\n" + head + b"\r\n" +
                                    body + then)
                first = b"405" if method == b"POST" else b"200"
                self.assertEqual(re.findall(rb"HTTP/1\.1 (\d+) ", got),
                                 [first] + [b"200"] * (len(logged) - 1))
                self.wait_for_lines(len(logged))
                self.assertEqual([" ".join(l.split('"')[1].split()[:2])
                                  for l in self.log.getvalue().splitlines()], logged)

    def test_a_request_cut_off_is_not_answered(self):
        for sent in (b"GET / HTTP/1.1\r\nHost: x\r\n", b"GET / HTTP/1.1\r\nHo"):
            with self.subTest(sent=sent), socket.create_connection(("127.0.0.1", self.port)) as s:
                s.sendall(sent)
                s.shutdown(socket.SHUT_WR)
                s.settimeout(30)
                self.assertEqual(s.recv(100), b"")
        r, _ = self.get("/")
        self.assertEqual(r.status, 200)
        self.wait_for_lines(1)
        self.assertEqual([l.split('"')[1] for l in self.log.getvalue().splitlines()],
                         ["GET / HTTP/1.1"], "nothing logged of the requests cut off")

    def wait_for_lines(self, n):
        for _ in range(300):
            if len(self.log.getvalue().splitlines()) >= n:
                return
            time.sleep(0.1)

    def test_a_client_that_hangs_up_or_goes_quiet(self):
        for _ in range(20):  # each asks and leaves without reading
            with socket.create_connection(("127.0.0.1", self.port)) as s:
                s.sendall(b"GET /emulators/x.wasm HTTP/1.1\r\nHost: x\r\n\r\n")
        self.wait_for_lines(20)
        with socket.create_connection(("127.0.0.1", self.port)) as quiet:
            quiet.sendall(b"GET / HTTP/1.1\r\nHo")  # and says no more
            quiet.settimeout(30)
            self.assertEqual(quiet.recv(100), b"", "the server closes a quiet connection")
        r, _ = self.get("/")
        self.assertEqual(r.status, 200)
        self.wait_for_lines(21)
        log = self.log.getvalue()
        self.assertNotIn("Traceback", log)
        self.assertEqual(len(log.splitlines()), 21, log)


if __name__ == "__main__":
    unittest.main()
