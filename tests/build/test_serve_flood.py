#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""web/serve.py under a flood, over test_scripts_web.py's site: a client
that sends its request a line at a time, each within the idle time, is
still closed when its time for the whole request is out; connections
past the server's bound take the place of the ones that have waited
longest for their request; with the usual file limit of 1024, more slow
connections than it allows do not keep the server from answering; out
of file descriptors, it does not spin; and 200 GETs at once are all
answered."""

import contextlib
import http.client
import os
import resource
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_scripts_web import SERVE, SITE, load_server, make_site  # noqa: E402

LIMIT_S = 60  # for a failure to show, not a budget


def closed(sock):
    """Whether the server has closed sock (read at once, no wait)."""
    sock.setblocking(False)
    try:
        return sock.recv(1) == b""
    except BlockingIOError:
        return False
    except OSError:
        return True
    finally:
        sock.setblocking(True)


def slow(port, n):
    """n connections that have begun a request, to be sent a byte at a
    time (drip)."""
    socks = []
    for _ in range(n):
        s = socket.create_connection(("127.0.0.1", port), timeout=LIMIT_S)
        s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ")
        socks.append(s)
    return socks


def drip(test, socks, every_s):
    """Sends one more byte of the request on each of socks (a list,
    which may grow) every every_s, until the test ends."""
    stop = threading.Event()

    def run():
        while not stop.wait(every_s):
            for s in list(socks):
                with contextlib.suppress(OSError):
                    s.send(b"a")

    thread = threading.Thread(target=run)
    thread.start()
    test.addCleanup(thread.join)
    test.addCleanup(stop.set)


def queued(port):
    """How many connections the system holds for the server on port,
    not yet taken (a listening socket's rx_queue); the listening sockets
    come first, so the rest is not read."""
    with open("/proc/net/tcp") as f:
        next(f)
        for line in f:
            fields = line.split()
            if fields[3] != "0A":
                break
            if fields[1] == f"0100007F:{port:04X}":
                return int(fields[4].split(":")[1], 16)
    return 0


def get(port, path="/"):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=LIMIT_S)
    try:
        c.request("GET", path)
        r = c.getresponse()
        return r.status, r.read()
    finally:
        c.close()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class InProcess(unittest.TestCase):
    """The server in this process, with few connections."""

    CONNECTIONS = 8

    def start(self, idle_s):
        """The server's port, the server closing a connection whose
        request has not come after idle_s."""
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        log = open(os.devnull, "w")
        self.addCleanup(log.close)
        stderr = contextlib.redirect_stderr(log)
        stderr.__enter__()
        self.addCleanup(stderr.__exit__, None, None, None)
        server = load_server().make_server(make_site(tmp.name), 0, idle=idle_s,
                                           connections=self.CONNECTIONS)
        thread = threading.Thread(target=server.serve_forever)
        thread.start()
        self.addCleanup(thread.join)
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        return server.server_port

    def test_a_request_that_never_ends_is_closed(self):
        # A byte every fifth of the idle time: each read is in time, the
        # request never is.
        idle_s = 1
        [s] = slow(self.start(idle_s), 1)
        self.addCleanup(s.close)
        drip(self, [s], idle_s / 5)
        self.assertEqual(s.recv(100), b"", "the server closes the connection, and answers nothing")

    def test_past_the_bound_the_longest_waiting_make_room(self):
        # Slow connections that the idle time would never close.
        port = self.start(LIMIT_S)
        first = slow(port, self.CONNECTIONS)
        self.addCleanup(lambda: [s.close() for s in first])
        drip(self, first, 1)
        # Each server thread has taken its connection once it answers.
        self.assertEqual(get(port, "/emulators/x.js"), (200, SITE["emulators/x.js"]))
        later = slow(port, self.CONNECTIONS)
        self.addCleanup(lambda: [s.close() for s in later])
        self.assertEqual(get(port, "/emulators/x.js"), (200, SITE["emulators/x.js"]))
        self.assertEqual([closed(s) for s in first], [True] * self.CONNECTIONS)


class Subprocess(unittest.TestCase):
    """scripts/web's server as it runs, with a file limit of its own."""

    def serve(self, files, connections=None):
        """The server with a file limit of files, and its port; it
        serves as many connections at once as it takes for that limit,
        or connections."""
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        site = make_site(tmp.name)
        code = ("import importlib.util, resource, sys\n"
                f"resource.setrlimit(resource.RLIMIT_NOFILE, ({files}, {files}))\n"
                f"found = importlib.util.spec_from_file_location('serve', {SERVE!r})\n"
                "serve = importlib.util.module_from_spec(found)\n"
                "found.loader.exec_module(serve)\n"
                f"server = serve.make_server({site!r}, 0, connections={connections!r})\n"
                "print(server.server_port, flush=True)\n"
                "server.serve_forever()\n")
        server = subprocess.Popen([sys.executable, "-c", code], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(server.stdout.close)
        self.addCleanup(server.wait)
        self.addCleanup(server.kill)
        return server, int(server.stdout.readline())

    def flood(self, server, port, n, files):
        """n slow connections, each sending a byte every 5 s, well within
        the server's idle time; opened a few at a time, once the
        server has taken the ones before (or has as many files open as
        it may), as a client does that the server's queue does not drop."""
        fds = f"/proc/{server.pid}/fd"
        socks = []
        self.addCleanup(lambda: [s.close() for s in socks])
        drip(self, socks, 5)
        while len(socks) < n:
            socks += slow(port, 4)  # fewer than any listen queue holds
            started = time.monotonic()
            while queued(port) and len(os.listdir(fds)) < files:
                self.assertLess(time.monotonic() - started, LIMIT_S, "the server takes none")
                time.sleep(0.002)
        return socks

    def setUp(self):
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        if hard != resource.RLIM_INFINITY and hard < 4096:
            self.skipTest(f"this process may open {hard} files, too few to flood")
        resource.setrlimit(resource.RLIMIT_NOFILE, (4096 if hard == resource.RLIM_INFINITY
                                                    else min(hard, 4096), hard))
        self.addCleanup(resource.setrlimit, resource.RLIMIT_NOFILE, (soft, hard))

    def test_more_slow_connections_than_files(self):
        server, port = self.serve(1024)
        self.flood(server, port, 1100, 1024)
        for _ in range(3):
            self.assertEqual(get(port), (200, SITE["index.html"]))

    def test_out_of_files_it_does_not_spin(self):
        # More connections allowed than the file limit holds: accept()
        # fails while the slow ones stay.
        server, port = self.serve(1024, connections=2000)
        socks = self.flood(server, port, 1100, 1024)
        used, since = cpu_seconds(server.pid), time.monotonic()
        time.sleep(2)
        share = (cpu_seconds(server.pid) - used) / (time.monotonic() - since)
        self.assertLess(share, 0.3, f"the server used {share:.0%} of a core")
        for s in socks:
            s.close()
        self.assertEqual(get(port), (200, SITE["index.html"]))

    def test_200_at_once(self):
        # Each answered, and none had to send anything twice (a server
        # that queues too few connections drops the others' first words).
        _, port = self.serve(1024)
        start = threading.Barrier(200)
        answers = []

        def one():
            start.wait()
            with socket.create_connection(("127.0.0.1", port), timeout=LIMIT_S) as s:
                s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                got = b""
                while chunk := s.recv(65536):
                    got += chunk
                info = s.getsockopt(socket.IPPROTO_TCP, socket.TCP_INFO, 104)
            # struct tcp_info's tcpi_total_retrans
            answers.append((got.split(b"\r\n")[0], struct.unpack_from("I", info, 100)[0]))

        threads = [threading.Thread(target=one) for _ in range(200)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(answers, [(b"HTTP/1.1 200 OK", 0)] * 200)


if __name__ == "__main__":
    unittest.main()
