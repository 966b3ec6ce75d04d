#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""Self-test of dosrun.py against the real DOSBox."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

# The runners are user tools, in tools/dosbox.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tools", "dosbox"))
import dosrun  # noqa: E402
import probes  # noqa: E402

HI = probes.T_SAYS


class DosRunTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.t_com = probes.build(cls.tmp.name, "T", probes.T)
        cls.hang_com = os.path.join(cls.tmp.name, "hang.com")
        with open(cls.hang_com, "wb") as f:
            f.write(b"\xeb\xfe")  # jmp $

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_lines_run_in_order_in_one_session(self):
        expected = [
            ("T 0", HI, 0),
            ("T 1", HI, 1),
            ("T 3", HI, 3),
            ("T 152", HI, 152),
            ("T 255", HI, 255),
            ("ECHO hello", b"hello\r\n", 255),  # a built-in keeps ERRORLEVEL
            # A quote left open passes on as typed, and the line's
            # output is still captured.
            ('T 4 "', HI, 4),
            ('ECHO "a b', b'"a b\r\n', 4),
            ("!T 3", None, 3),
            ("!MD SUB", None, 3),
            ("!CD SUB", None, 3),
            ("CD", b"C:\\SUB\r\n", 3),
            ("C:\\T 7", HI, 7),
        ]
        got = dosrun.run_session([self.t_com], [line for line, _, _ in expected])
        self.assertEqual(got, expected)

    def test_every_errorlevel(self):
        # 37 is odd, so n * 37 % 256 visits every value once, out of order.
        levels = [n * 37 % 256 for n in range(256)]
        got = dosrun.run_session([self.t_com], [f"T {n}" for n in levels])
        self.assertEqual(got, [(f"T {n}", HI, n) for n in levels])

    def test_unfinished_session_fails_with_the_lines_that_ran(self):
        # The timeout counts DOSBox's CPU time from the last line that
        # finished, which only the hang uses up, however loaded the host.
        cases = [
            (["T 1", "HANG", "T 2"], 3, "ran 3 s of CPU time without "
                                        "finishing a line, stopped after 1 "
                                        "of 3 lines, in line 2: 'HANG'",
             [("T 1", HI, 1)]),
            (["T 1", "!EXIT", "T 2"], 30, "ended (status 0) after 1 of 3 "
                                          "lines, in line 2: '!EXIT'",
             [("T 1", HI, 1)]),
        ]
        for lines, timeout, message, results in cases:
            with self.subTest(line=lines[-2]):
                with self.assertRaises(dosrun.DosRunError) as cm:
                    dosrun.run_session([self.t_com, self.hang_com], lines,
                                       timeout=timeout)
                self.assertEqual(str(cm.exception), "DOSBox " + message)
                self.assertEqual(cm.exception.results, results)

    def test_uncaptured_line_fails_naming_it(self):
        line = "DEL C:\\DOSRUN\\O0002.TXT"  # its own capture file
        with self.assertRaises(dosrun.DosRunError) as cm:
            dosrun.run_session([self.t_com], ["T 1", line, "T 2"])
        self.assertEqual(str(cm.exception), "line 2 ran but DOS did not "
                         "capture its output: %r" % line)
        self.assertEqual(cm.exception.results, [("T 1", HI, 1)])

    def test_bad_input_is_refused(self):
        long_name = os.path.join(self.tmp.name, "longname.com")
        cases = [
            ([], []),
            ([], [""]),
            ([], ["!"]),
            ([], ["T 1 > X.TXT"]),
            ([], ["T 1\r\nT 2"]),
            ([], ["ECHO \x07"]),
            ([long_name], ["T 1"]),
            ([self.t_com, self.t_com], ["T 1"]),
            ([os.path.join(self.tmp.name, "none.com")], ["T 1"]),
        ]
        for files, lines in cases:
            with self.subTest(files=files, lines=lines):
                with self.assertRaises(ValueError):
                    dosrun.run_session(files, lines)

    def test_floppy_image_is_drive_a_and_is_not_written(self):
        image = os.path.join(self.tmp.name, "floppy.img")
        subprocess.run(["mformat", "-C", "-f", "1440", "-i", image, "::"],
                       check=True)
        subprocess.run(["mcopy", "-i", image, self.t_com, "::T.COM"], check=True)
        with open(image, "rb") as f:
            before = f.read()
        expected = [
            ("A:\\T 5", HI, 5),
            ("!ECHO x> A:\\X.TXT", None, 5),
            ("TYPE A:\\X.TXT", b"x\r\n", 5),
            ("!A:", None, 5),
            ("T 6", HI, 6),
        ]
        got = dosrun.run_session([], [line for line, _, _ in expected],
                                 floppy=image)
        self.assertEqual(got, expected)
        with open(image, "rb") as f:
            self.assertEqual(f.read(), before)
        with self.assertRaises(ValueError):
            dosrun.run_session([], ["T 1"], floppy=image + ".none")

    def cli(self, *args, env=None):
        return subprocess.run(
            [sys.executable, dosrun.__file__, *args], env=env,
            stdin=subprocess.DEVNULL, capture_output=True)

    def test_cli(self):
        script = os.path.join(self.tmp.name, "lines.txt")
        with open(script, "w") as f:
            f.write("T 9\n\n!T 4\n")
        run = self.cli("--json", "--script", script, "--files", self.t_com,
                       "--", "ECHO \u00e9")
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        self.assertEqual(json.loads(run.stdout), [
            {"line": "T 9", "output": "HI\r\n\x07", "errorlevel": 9},
            {"line": "!T 4", "output": None, "errorlevel": 4},
            # cp437 puts e acute at 82h; the output holds the byte as U+0082.
            {"line": "ECHO \u00e9", "output": "\x82\r\n", "errorlevel": 4},
        ])

        run = self.cli("--files", self.t_com, "--", "T 2", "!T 5")
        self.assertEqual((run.returncode, run.stdout, run.stderr),
                         (0, b"C>T 2\nHI\r\n\x07\nERRORLEVEL 2\n"
                             b"C>!T 5\nERRORLEVEL 5\n", b""))

    def test_cli_without_dosbox(self):
        empty = os.path.join(self.tmp.name, "empty")
        os.makedirs(empty, exist_ok=True)
        run = self.cli("ECHO hi", env=dict(os.environ, PATH=empty))
        self.assertEqual((run.returncode, run.stdout, run.stderr),
                         (1, b"", b"dosrun: dosbox is not installed "
                                  b"(apt-get install dosbox)\n"))


class DosboxWindowTest(unittest.TestCase):
    SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                          "..", "scripts", "dosbox-window")

    def test_needs_a_display(self):
        no_display = b"dosbox-window: needs a display (DISPLAY is unset); " \
                     b"scripts/run runs DOSBox headless\n"
        no_dosbox = b"dosbox-window: dosbox is not installed " \
                    b"(apt-get install dosbox)\n"
        with tempfile.TemporaryDirectory() as empty:
            base = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            # PATH without dosbox: a display lets the script on to
            # look for it.
            base["PATH"] = empty
            for display, said in [({}, no_display),
                                  ({"DISPLAY": ""}, no_display),
                                  ({"DISPLAY": ":0"}, no_dosbox),
                                  ({"WAYLAND_DISPLAY": "wayland-0"}, no_dosbox)]:
                with self.subTest(display=display):
                    run = subprocess.run(
                        ["/bin/bash", self.SCRIPT, "--", "NWSIM"],
                        env=dict(base, **display), stdin=subprocess.DEVNULL,
                        capture_output=True, timeout=30)
                    self.assertEqual((run.returncode, run.stdout, run.stderr),
                                     (1, b"", said))


if __name__ == "__main__":
    unittest.main()
