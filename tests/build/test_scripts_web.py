#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""scripts/web serves build/web, a file's compressed copy in its stead to
a browser that accepts it, or says in one line that it cannot have the
port: run from a copy of it, and of scripts/configure, with stand-ins
for scripts/deps and cmake,
over a site of a few files."""

import os
import signal
import socket
import subprocess
import tempfile
import unittest
import urllib.request

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                       "scripts")
SITE = {"index.html": b"<!DOCTYPE html>\n<title>page</title>\n",
        "emulators/x.js": b"// a script\n",
        # Stand-ins for a file's compressed copies: the server sends
        # them as they are.
        "emulators/x.wasm": b"\0asm plain",
        "emulators/x.wasm.br": b"as brotli",
        "emulators/x.wasm.gz": b"as gzip"}
# What a browser accepts, and the copy it gets with its Content-Encoding.
CODINGS = [
    ("gzip, deflate, br, zstd", "emulators/x.wasm.br", "br"),
    ("gzip, deflate", "emulators/x.wasm.gz", "gzip"),
    ("br;q=0, gzip", "emulators/x.wasm.gz", "gzip"),
    ("BR;Q=0.5", "emulators/x.wasm.br", "br"),
    ("identity", "emulators/x.wasm", None),
    (None, "emulators/x.wasm", None),
]
USAGE = "web: the port is a number from 0 to 65535: scripts/web [PORT]\n"
# The server is on loopback: asked directly, whatever proxy the
# environment names.
urlopen = urllib.request.build_opener(urllib.request.ProxyHandler({})).open


class ScriptsWeb(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        scripts = os.path.join(tmp.name, "scripts")
        bin_dir = os.path.join(tmp.name, "bin")
        os.makedirs(scripts)
        os.makedirs(bin_dir)
        # scripts/web and the scripts/configure it calls, as they are.
        stand_ins = {}
        for name in ("web", "configure"):
            with open(os.path.join(SCRIPTS, name)) as f:
                stand_ins[os.path.join(scripts, name)] = f.read()
        for path in (os.path.join(scripts, "deps"),
                     os.path.join(bin_dir, "cmake")):
            stand_ins[path] = "#!/bin/sh\nexit 0\n"
        for path, text in stand_ins.items():
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)
        for name, data in SITE.items():
            path = os.path.join(tmp.name, "build", "web", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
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
            for path, name in (("", "index.html"),
                               ("emulators/x.js", "emulators/x.js")):
                with urlopen(url + path, timeout=30) as r:
                    self.assertEqual(r.read(), SITE[name], name)
            for accepted, copy, coding in CODINGS:
                asked = urllib.request.Request(url + "emulators/x.wasm")
                if accepted:
                    asked.add_header("Accept-Encoding", accepted)
                with urlopen(asked, timeout=30) as r:
                    self.assertEqual(
                        (r.read(), r.headers["Content-Encoding"],
                         r.headers["Content-Type"], r.headers["Vary"]),
                        (SITE[copy], coding, "application/wasm",
                         "Accept-Encoding"), accepted)
        finally:
            server.send_signal(signal.SIGINT)
            out, err = server.communicate(timeout=30)
        self.assertEqual((server.returncode, out), (0, ""))
        self.assertNotIn("Traceback", err)


if __name__ == "__main__":
    unittest.main()
