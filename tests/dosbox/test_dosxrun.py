#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""Self-test of dosxrun.py: against the real DOSBox-X, with a stand-in for
its node driver for the ways a session can fail, and dosxrun.js against
a package that lacks the internals it relies on."""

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

# The runners are user tools, in tools/dosbox.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tools", "dosbox"))
import dosxrun  # noqa: E402
import probes  # noqa: E402

HI = probes.T_SAYS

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


def setUpModule():
    global tmp, t_com, hang_com, halt_com, x_bat, spin_com
    tmp = tempfile.TemporaryDirectory()
    t_com = probes.build(tmp.name, "T", probes.T)
    spin_com = probes.build(tmp.name, "SPIN", probes.SPIN)
    hang_com = os.path.join(tmp.name, "HANG.COM")
    with open(hang_com, "wb") as f:
        f.write(b"\xeb\xfe")  # jmp $
    halt_com = os.path.join(tmp.name, "HALT.COM")
    with open(halt_com, "wb") as f:
        f.write(b"\xfa\xf4")  # cli; hlt: the BIOS clock stops too
    x_bat = os.path.join(tmp.name, "X.BAT")
    with open(x_bat, "wb") as f:
        f.write(b"@ECHO OFF\r\nECHO x\r\n")


def tearDownModule():
    tmp.cleanup()


class Sessions(unittest.TestCase):
    def test_lines_run_in_order_in_one_session(self):
        expected = [
            ("T 0", HI, 0),
            ("T 1", HI, 1),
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
        for cpu in ("8086", "pentium"):
            with self.subTest(cpu=cpu):
                got = dosxrun.run_session(
                    [t_com], [line for line, _, _ in expected], cpu=cpu)
                self.assertEqual(got, expected)

    def test_every_errorlevel_on_an_8086(self):
        # 37 is odd, so n * 37 % 256 visits every value once, out of order.
        levels = [n * 37 % 256 for n in range(256)]
        got = dosxrun.run_session([t_com], [f"T {n}" for n in levels],
                                  cpu="8086")
        self.assertEqual(got, [(f"T {n}", HI, n) for n in levels])


class Failures(unittest.TestCase):
    def test_unfinished_session_fails_with_the_lines_that_ran(self):
        # The timeout counts DOS time from the last line that finished:
        # each SPIN takes 0.65 s of it, so the two take longer than the
        # timeout of 1 s but each is within it, whatever the host's load.
        spins = [("SPIN", b"", 0)] * 2
        cases = [
            (["T 1", "SPIN", "SPIN", "HANG", "T 2"], 1,
             "ran 1 s of DOS time without finishing a line, stopped after 3 "
             "of 5 lines, in line 4: 'HANG'", [("T 1", HI, 1)] + spins),
            (["HALT"], 3, "ran 3 s of DOS time without finishing a line, "
                          "stopped after 0 of 1 lines, in line 1: 'HALT'", []),
            # A batch file started without CALL ends the runner's own.
            (["T 1", "!X", "T 2"], 30, "ended after 1 of 3 lines, in line "
                                       "2: '!X'", [("T 1", HI, 1)]),
        ]
        for lines, timeout, message, results in cases:
            with self.subTest(lines=lines):
                with self.assertRaises(dosxrun.DosRunError) as cm:
                    dosxrun.run_session(
                        [t_com, hang_com, halt_com, x_bat, spin_com], lines,
                        timeout=timeout)
                self.assertEqual(str(cm.exception), "DOSBox-X " + message)
                self.assertEqual(cm.exception.results, results)

    def test_bad_input_is_refused(self):
        for files, lines, cpu in [([], [], "386"), ([], ["T 1 > X.TXT"], "386"),
                                  ([], ["T 1"], "z80")]:
            with self.subTest(lines=lines, cpu=cpu):
                with self.assertRaises(ValueError):
                    dosxrun.run_session(files, lines, cpu=cpu)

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


def cli(runner, *args):
    run = subprocess.run([sys.executable, runner, *args],
                         stdin=subprocess.DEVNULL, capture_output=True)
    return run.returncode, run.stdout, run.stderr


class Cli(unittest.TestCase):
    def test_cli_prints_what_dosrun_prints(self):
        dosrun_py = os.path.join(os.path.dirname(dosxrun.__file__), "dosrun.py")
        args = ["--files", t_com, "--", "T 2", "!T 5", "ECHO \u00e9"]
        runs = [(runner, *cpu, *form, *args)
                for form in ([], ["--json"])
                for runner, cpu in ((dosxrun.__file__, ["--cpu", "286"]),
                                    (dosrun_py, []))]
        with ThreadPoolExecutor(len(runs)) as pool:
            plain, plain_dosrun, as_json, as_json_dosrun = pool.map(
                lambda run: cli(*run), runs)
        self.assertEqual(plain, (0, b"C>T 2\nHI\r\n\x07\nERRORLEVEL 2\n"
                                    b"C>!T 5\nERRORLEVEL 5\n"
                                    b"C>ECHO \x82\n\x82\r\nERRORLEVEL 5\n", b""))
        self.assertEqual(plain, plain_dosrun)
        self.assertEqual(as_json[0], 0)
        self.assertEqual(json.loads(as_json[1]), [
            {"line": "T 2", "output": "HI\r\n\x07", "errorlevel": 2},
            {"line": "!T 5", "output": None, "errorlevel": 5},
            {"line": "ECHO \u00e9", "output": "\x82\r\n", "errorlevel": 5},
        ])
        self.assertEqual(as_json, as_json_dosrun)

    def test_cli_without_node(self):
        with tempfile.TemporaryDirectory() as empty:
            run = subprocess.run(
                [sys.executable, dosxrun.__file__, "ECHO hi"],
                env=dict(os.environ, PATH=empty), stdin=subprocess.DEVNULL,
                capture_output=True, timeout=60)
        self.assertEqual((run.returncode, run.stdout, run.stderr),
                         (1, b"", b"dosxrun: node is not installed "
                                  b"(apt-get install nodejs)\n"))


if __name__ == "__main__":
    unittest.main()
