#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""Self-test of the DOSBox runners, dosrun.py (DOSBox) and dosxrun.py
(DOSBox-X), from one table of cases over both.

PELTRAX_EMULATOR picks the runner, as for every DOS test (dostest.py), and
Sessions, Failures and Cli run their tables on it: every row on either
runner, but for the rows that name one, which show what only that runner
has (the time its timeout counts, how a session that stops short ends,
its CPU models). Driver checks dosxrun.py and dosxrun.js against
stand-ins for the node driver and for the package; DosboxWindow checks
scripts/dosbox-window, which opens the same machine in a window."""

import contextlib
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import dostest  # noqa: E402
import probes  # noqa: E402
from dostest import dosrun, dosxrun  # noqa: E402

HI = probes.T_SAYS


class Runner:
    """A runner as its tests see it: its module, the name its messages
    give its emulator, the CPU models its sessions run on (None: the
    runner's own), an option its command line is given, and what it says
    when its emulator is not there."""

    def __init__(self, key, module, says, cpus, option, missing):
        self.key, self.module, self.says = key, module, says
        self.cpus, self.option, self.missing = cpus, option, missing

    def run_session(self, files, lines, cpu=None, **kw):
        if cpu is not None:
            kw["cpu"] = cpu
        return self.module.run_session(files, lines, **kw)


RUNNERS = {
    "dosbox": Runner("dosbox", dosrun, "DOSBox", [None], [],
                     b"dosrun: dosbox is not installed (apt-get install "
                     b"dosbox)\n"),
    "dosbox-x": Runner("dosbox-x", dosxrun, "DOSBox-X", ["8086", "pentium"],
                       ["--cpu", "286"],
                       b"dosxrun: node is not installed (apt-get install "
                       b"nodejs)\n"),
}
RUNNER = RUNNERS[dostest.EMULATOR]


def rows(table):
    """The rows of a table that this runner runs: each row names first
    the runner it belongs to, None for both."""
    return [row[1:] for row in table if row[0] in (None, RUNNER.key)]


def setUpModule():
    global tmp, t_com, files
    tmp = tempfile.TemporaryDirectory()
    t_com = probes.build(tmp.name, "T", probes.T)
    spin_com = probes.build(tmp.name, "SPIN", probes.SPIN)
    programs = {"HANG.COM": b"\xeb\xfe",  # jmp $
                "HALT.COM": b"\xfa\xf4",  # cli; hlt: the BIOS clock stops too
                "X.BAT": b"@ECHO OFF\r\nECHO x\r\n"}
    for name, data in programs.items():
        with open(os.path.join(tmp.name, name), "wb") as f:
            f.write(data)
    files = [t_com, spin_com] + [os.path.join(tmp.name, n) for n in programs]


def tearDownModule():
    tmp.cleanup()


# The session of one line after another: what each line writes and the
# ERRORLEVEL after it.
IN_ORDER = [
    ("T 0", HI, 0),
    ("T 1", HI, 1),
    ("T 3", HI, 3),
    ("T 152", HI, 152),
    ("T 255", HI, 255),
    ("ECHO hello", b"hello\r\n", 255),  # a built-in keeps ERRORLEVEL
    # A quote left open passes on as typed, and the line's output is
    # still captured.
    ('T 4 "', HI, 4),
    ('ECHO "a b', b'"a b\r\n', 4),
    ("!T 3", None, 3),
    ("!MD SUB", None, 3),
    ("!CD SUB", None, 3),
    ("CD", b"C:\\SUB\r\n", 3),
    ("C:\\T 7", HI, 7),
]


class Sessions(unittest.TestCase):
    def test_lines_run_in_order_in_one_session(self):
        for cpu in RUNNER.cpus:
            with self.subTest(cpu=cpu):
                got = RUNNER.run_session(
                    [t_com], [line for line, _, _ in IN_ORDER], cpu=cpu)
                self.assertEqual(got, IN_ORDER)

    def test_every_errorlevel(self):
        # 37 is odd, so n * 37 % 256 visits every value once, out of order.
        levels = [n * 37 % 256 for n in range(256)]
        got = RUNNER.run_session([t_com], [f"T {n}" for n in levels],
                                 cpu=RUNNER.cpus[0])
        self.assertEqual(got, [(f"T {n}", HI, n) for n in levels])

    def test_floppy_image_is_drive_a_and_is_not_written(self):
        image = os.path.join(tmp.name, "floppy.img")
        subprocess.run(["mformat", "-C", "-f", "1440", "-i", image, "::"],
                       check=True)
        subprocess.run(["mcopy", "-i", image, t_com, "::T.COM"], check=True)
        with open(image, "rb") as f:
            before = f.read()
        expected = [
            ("A:\\T 5", HI, 5),
            ("!ECHO x> A:\\X.TXT", None, 5),
            ("TYPE A:\\X.TXT", b"x\r\n", 5),
            ("!A:", None, 5),
            ("T 6", HI, 6),
        ]
        got = RUNNER.run_session([], [line for line, _, _ in expected],
                                 floppy=image)
        self.assertEqual(got, expected)
        with open(image, "rb") as f:
            self.assertEqual(f.read(), before)
        with self.assertRaises(ValueError):
            RUNNER.run_session([], ["T 1"], floppy=image + ".none")


# Sessions that stop short: the lines, the timeout, the message after
# the emulator's name, and the lines that finished.  DOSBox counts its
# own CPU time from the last line that finished, which only a hang uses
# up, however loaded the host.  DOSBox-X counts DOS time: each SPIN
# takes 0.65 s of it, so two take longer than a timeout of 1 s but each
# is within it, whatever the host's load.
UNFINISHED = [
    ("dosbox", ["T 1", "HANG", "T 2"], 3,
     "ran 3 s of CPU time without finishing a line, stopped after 1 of 3 "
     "lines, in line 2: 'HANG'", [("T 1", HI, 1)]),
    ("dosbox", ["T 1", "!EXIT", "T 2"], 30,
     "ended (status 0) after 1 of 3 lines, in line 2: '!EXIT'",
     [("T 1", HI, 1)]),
    ("dosbox-x", ["T 1", "SPIN", "SPIN", "HANG", "T 2"], 1,
     "ran 1 s of DOS time without finishing a line, stopped after 3 of 5 "
     "lines, in line 4: 'HANG'", [("T 1", HI, 1)] + [("SPIN", b"", 0)] * 2),
    ("dosbox-x", ["HALT"], 3,
     "ran 3 s of DOS time without finishing a line, stopped after 0 of 1 "
     "lines, in line 1: 'HALT'", []),
    # A batch file started without CALL ends the runner's own.
    ("dosbox-x", ["T 1", "!X", "T 2"], 30,
     "ended after 1 of 3 lines, in line 2: '!X'", [("T 1", HI, 1)]),
]

# What a runner refuses before it starts its emulator: the files, the
# lines and, for DOSBox-X, the CPU model.
BAD_INPUT = [
    (None, [], []),
    (None, [], [""]),
    (None, [], ["!"]),
    (None, [], ["T 1 > X.TXT"]),
    (None, [], ["T 1\r\nT 2"]),
    (None, [], ["ECHO \x07"]),
    (None, ["longername.com"], ["T 1"]),
    (None, ["T.COM", "T.COM"], ["T 1"]),
    (None, ["none.com"], ["T 1"]),
    ("dosbox-x", [], ["T 1"], "z80"),
]


class Failures(unittest.TestCase):
    def test_unfinished_session_fails_with_the_lines_that_ran(self):
        for lines, timeout, message, results in rows(UNFINISHED):
            with self.subTest(lines=lines):
                with self.assertRaises(dosrun.DosRunError) as cm:
                    RUNNER.run_session(files, lines, timeout=timeout)
                self.assertEqual(str(cm.exception),
                                 f"{RUNNER.says} {message}")
                self.assertEqual(cm.exception.results, results)

    def test_uncaptured_line_fails_naming_it(self):
        line = "DEL C:\\DOSRUN\\O0002.TXT"  # its own capture file
        with self.assertRaises(dosrun.DosRunError) as cm:
            RUNNER.run_session([t_com], ["T 1", line, "T 2"])
        self.assertEqual(str(cm.exception), "line 2 ran but DOS did not "
                         "capture its output: %r" % line)
        self.assertEqual(cm.exception.results, [("T 1", HI, 1)])

    def test_bad_input_is_refused(self):
        paths = {"T.COM": t_com}
        for files_named, lines, *cpu in rows(BAD_INPUT):
            paths_given = [paths.get(n, os.path.join(tmp.name, n))
                           for n in files_named]
            with self.subTest(files=files_named, lines=lines, cpu=cpu):
                with self.assertRaises(ValueError):
                    RUNNER.run_session(paths_given, lines, *cpu)


def cli(runner, *args, env=None):
    run = subprocess.run([sys.executable, runner, *args], env=env,
                         stdin=subprocess.DEVNULL, capture_output=True)
    return run.returncode, run.stdout, run.stderr


class Cli(unittest.TestCase):
    def test_what_the_command_line_prints(self):
        script = os.path.join(tmp.name, "lines.txt")
        with open(script, "w") as f:
            f.write("T 9\n\n!T 4\n")
        lines = ["--files", t_com, "--", "T 2", "!T 5", "ECHO \u00e9"]
        # cp437 puts e acute at 82h; JSON holds the byte as U+0082.
        cases = [
            (lines, b"C>T 2\nHI\r\n\x07\nERRORLEVEL 2\n"
                    b"C>!T 5\nERRORLEVEL 5\n"
                    b"C>ECHO \x82\n\x82\r\nERRORLEVEL 5\n"),
            (["--json"] + lines, [
                {"line": "T 2", "output": "HI\r\n\x07", "errorlevel": 2},
                {"line": "!T 5", "output": None, "errorlevel": 5},
                {"line": "ECHO \u00e9", "output": "\x82\r\n",
                 "errorlevel": 5},
            ]),
            (["--json", "--script", script, "--files", t_com, "--",
              "ECHO \u00e9"], [
                {"line": "T 9", "output": "HI\r\n\x07", "errorlevel": 9},
                {"line": "!T 4", "output": None, "errorlevel": 4},
                {"line": "ECHO \u00e9", "output": "\x82\r\n",
                 "errorlevel": 4},
            ]),
        ]
        with ThreadPoolExecutor(len(cases)) as pool:
            runs = list(pool.map(
                lambda case: cli(RUNNER.module.__file__, *RUNNER.option,
                                 *case[0]), cases))
        for (args, want), (code, out, err) in zip(cases, runs):
            with self.subTest(args=args):
                self.assertEqual((code, err), (0, b""))
                self.assertEqual(out if isinstance(want, bytes)
                                 else json.loads(out), want)

    def test_without_the_emulator(self):
        with tempfile.TemporaryDirectory() as empty:
            got = cli(RUNNER.module.__file__, "ECHO hi",
                      env=dict(os.environ, PATH=empty))
        self.assertEqual(got, (1, b"", RUNNER.missing))


# Stands in for dosxrun.js: the n-th session (counted in the file
# COUNT) does the n-th step of PLAN, separated by commas: "crash" ends
# on a trap of the build after one line "T 1" has finished, as
# dosxrun.js writes back what the session had written, "fault" ends on
# another error before any line, "end" finishes the line "T 1" as
# DOSBox-X would, "wrong" finishes it with ERRORLEVEL 7, "timeout"
# runs out of time before any line, "hung" keeps the CPU busy with no
# sign of life, and "busy" does too for three spells of 0.4 s of CPU
# time, with a sign of life after each, then does what "end" does.
FAKE_DRIVER = r"""
import json, os, sys, time
job = json.load(open(sys.argv[1]))
count = os.environ["COUNT"]
n = int(open(count).read()) if os.path.exists(count) else 0
open(count, "w").write(str(n + 1))
step = os.environ["PLAN"].split(",")[n]
work = os.path.join(job["root"], job["collect"])
def spin(seconds):
    until = time.process_time() + seconds
    while time.process_time() < until:
        pass
while step == "hung":
    spin(1)
if step == "busy":
    for _ in range(3):
        spin(0.4)
        print(flush=True)
    step = "end"
def put(name, data):
    open(os.path.join(work, name), "wb").write(data)
if step in ("end", "wrong", "crash"):
    put("O0001.TXT", b"HI\r\n\x07")
    put("E0001.TXT", b"1\r\n" if step != "wrong" else b"7\r\n")
if step == "crash":
    put("O0002.TXT", b"")
    sys.stderr.write("dosxrun.js: uncaught exception: RuntimeError: null "
                     "function or function signature mismatch\n"
                     "    at wasm://wasm/01dfaf9a:wasm-function[496]\n")
    sys.exit(2)
if step == "fault":
    sys.stderr.write("dosxrun.js: session failed: Error: no bundle\n")
    sys.exit(2)
if step in ("end", "wrong"):
    put("END.TXT", b"end\r\n")
    put("BACK.TXT", b"back\r\n")
print(json.dumps({"status": "end" if step != "timeout" else "timeout"}))
"""

# Stands in for the package emulators: a release that lacks what
# dosxrun.js relies on ("bare": the command interface has no transport),
# or one whose emulator hands control back to node in the middle of the
# session ("yields": after a few time slices it goes on from a timer,
# as the build does after its own sleep).
FAKE_EMULATORS = r"""
const module = {
  last_wakeup: 0, sleep_time: 0, sleep_started_at: 0,
  nonskippable_sleep_count: 0,
  sync_sleep: (wakeUp) => setTimeout(wakeUp),
  FS: { analyzePath: () => ({ exists: false }), readdir: () => [] },
};
function slices(n) {
  for (let i = 0; i < n; i++) {
    let awake = false;
    module.sync_sleep(() => { awake = true; });
    if (!awake) return setTimeout(() => slices(n));
  }
  setTimeout(() => slices(n));
}
const ci = { events: () => ({ onExit() {} }) };
if (process.env.FAKE === "yields") ci.transport = { module };
global.emulators = { dosboxXNode: async () => { slices(3); return ci; } };
"""


class Driver(unittest.TestCase):
    def fake_sessions(self, plan, lines=("T 1",)):
        """Runs lines with the stand-in driver following plan; returns
        the result or the error, how many sessions ran, and what the
        runner wrote on standard error."""
        with tempfile.TemporaryDirectory() as tmp:
            fake = os.path.join(tmp, "fake.py")
            with open(fake, "w") as f:
                f.write(FAKE_DRIVER)
            count = os.path.join(tmp, "count")
            env = {"COUNT": count, "PLAN": plan}
            err = io.StringIO()
            with mock.patch.dict(os.environ, env), \
                    mock.patch.object(dosxrun, "node_command",
                                      lambda: [sys.executable, fake]), \
                    contextlib.redirect_stderr(err):
                try:
                    outcome = dosxrun.run_session([], list(lines))
                except dosxrun.DosRunError as e:
                    outcome = e
            with open(count) as f:
                return outcome, int(f.read()), err.getvalue()

    def test_a_trap_fails_the_session_once_with_its_message_and_lines(self):
        outcome, sessions, err = self.fake_sessions(
            "crash,end", lines=("T 1", "PELTRAX ? F:", "!NWSIM /LIST"))
        self.assertIsInstance(outcome, dosxrun.DosRunError)
        self.assertEqual(str(outcome),
                         "DOSBox-X session failed (status 2) after 1 of 3 "
                         "lines, in line 2: 'PELTRAX ? F:': dosxrun.js: "
                         "uncaught exception: RuntimeError: null function or "
                         "function signature mismatch\n"
                         "The session's command lines:\n"
                         "   1  T 1\n"
                         "   2  PELTRAX ? F:\n"
                         "   3  !NWSIM /LIST\n")
        self.assertEqual(outcome.results, [("T 1", HI, 1)])
        self.assertEqual((sessions, err), (1, ""))

    def test_every_other_outcome_in_one_session(self):
        cases = [
            ("wrong,end", [("T 1", HI, 7)]),
            ("fault,end", "DOSBox-X session failed (status 2) after 0 of 1 "
                          "lines, in line 1: 'T 1': dosxrun.js: session "
                          "failed: Error: no bundle\n"
                          "The session's command lines:\n   1  T 1\n"),
            ("timeout,end", "DOSBox-X ran 60 s of DOS time without "
                            "finishing a line, stopped after 0 of 1 lines, "
                            "in line 1: 'T 1'"),
            # Node may use 1 s of CPU time with no sign of life.
            ("hung,end", "DOSBox-X hung outside DOS: node used 1 s of CPU "
                         "time with no sign of life from it, stopped after "
                         "0 of 1 lines, in line 1: 'T 1'"),
            ("busy,end", [("T 1", HI, 1)]),
        ]
        for plan, want in cases:
            with self.subTest(plan=plan), \
                    mock.patch.object(dosxrun, "SILENT", 1):
                outcome, sessions, err = self.fake_sessions(plan)
                if isinstance(want, str):
                    self.assertIsInstance(outcome, dosxrun.DosRunError)
                    outcome = str(outcome)
                self.assertEqual((outcome, sessions, err), (want, 1, ""))

    def test_the_package_is_checked_and_so_is_its_sleep(self):
        # dosxrun.js finds the package beside it, so a copy of it next to
        # the stand-in runs against that.
        failed = ("DOSBox-X session failed (status 2) after 0 of 1 lines, in "
                  "line 1: 'T 1': dosxrun.js: session failed: Error: ")
        cases = [
            ("bare", "the npm package emulators 9.0.0 lacks what this runner "
                     "relies on (transport.module); it was written for "
                     "emulators 8.4.2"),
            ("yields", "DOSBox-X gave control back to node in the middle of "
                       "the session"),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            package = os.path.join(tmp, "node_modules", "emulators")
            os.makedirs(package)
            with open(os.path.join(package, "package.json"), "w") as f:
                json.dump({"name": "emulators", "version": "9.0.0",
                           "main": "emulators.js"}, f)
            with open(os.path.join(package, "emulators.js"), "w") as f:
                f.write(FAKE_EMULATORS)
            driver = os.path.join(tmp, "dosxrun.js")
            shutil.copyfile(dosxrun.DRIVER, driver)
            command = dosxrun.node_command()[:-1] + [driver]
            for fake, message in cases:
                with self.subTest(fake=fake), \
                        mock.patch.dict(os.environ, {"FAKE": fake}), \
                        mock.patch.object(dosxrun, "node_command",
                                          lambda: command):
                    with self.assertRaises(dosxrun.DosRunError) as cm:
                        dosxrun.run_session([], ["T 1"])
                    self.assertEqual(str(cm.exception).splitlines()[0],
                                     failed + message)


class DosboxWindow(unittest.TestCase):
    SCRIPT = os.path.join(HERE, "..", "..", "scripts", "dosbox-window")

    def window(self, *args, path, **display):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        return subprocess.run(
            ["/bin/bash", self.SCRIPT, *args],
            env=dict(env, PATH=path, **display), stdin=subprocess.DEVNULL,
            capture_output=True, timeout=30)

    def test_needs_a_display(self):
        no_display = b"dosbox-window: needs a display (DISPLAY is unset); " \
                     b"scripts/run runs DOSBox headless\n"
        no_dosbox = b"dosbox-window: dosbox is not installed " \
                    b"(apt-get install dosbox)\n"
        with tempfile.TemporaryDirectory() as empty:
            # PATH without dosbox: a display lets the script on to
            # look for it.
            for display, said in [({}, no_display),
                                  ({"DISPLAY": ""}, no_display),
                                  ({"DISPLAY": ":0"}, no_dosbox),
                                  ({"WAYLAND_DISPLAY": "wayland-0"}, no_dosbox)]:
                with self.subTest(display=display):
                    run = self.window("--", "NWSIM", path=empty, **display)
                    self.assertEqual((run.returncode, run.stdout, run.stderr),
                                     (1, b"", said))

    def test_files_by_their_dos_names(self):
        # A dosbox that only shows what it was given: drive C:'s files.
        with tempfile.TemporaryDirectory() as bin_dir:
            with open(os.path.join(bin_dir, "dosbox"), "w") as f:
                f.write('#!/bin/sh\nsed -n "s/^mount c //p" "$2" | '
                        'xargs ls\n')
            os.chmod(os.path.join(bin_dir, "dosbox"), 0o755)
            path = bin_dir + os.pathsep + os.environ["PATH"]
            cases = [
                ("t.com", 0, b"T.COM\n", b""),
                ("a&b~1.c_m", 0, b"A&B~1.C_M\n", b""),
                ("longername.com", 1, b"",
                 b"dosbox-window: not a DOS 8.3 file name: longername.com\n"),
                ("a.long", 1, b"",
                 b"dosbox-window: not a DOS 8.3 file name: a.long\n"),
                ("a b.com", 1, b"",
                 b"dosbox-window: not a DOS 8.3 file name: a b.com\n"),
            ]
            for name, code, out, said in cases:
                # The drive's folder, kept afterwards, goes with TMPDIR.
                with self.subTest(name=name), \
                        tempfile.TemporaryDirectory() as files:
                    given = os.path.join(files, name)
                    open(given, "wb").close()
                    run = self.window(given, "--", "DIR", path=path,
                                      DISPLAY=":0", TMPDIR=files)
                    err = run.stderr.split(b"dosbox-window: drive C: was ")
                    self.assertEqual((run.returncode, run.stdout, err[0]),
                                     (code, out, said))
                    self.assertEqual(len(err), 2 if code == 0 else 1)


if __name__ == "__main__":
    unittest.main()
