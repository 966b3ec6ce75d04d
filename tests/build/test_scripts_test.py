#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""scripts/test runs every stage whatever the others gave, names those
that failed and ends non-zero if any did: run from a copy of it, and of
scripts/configure, with stand-ins for scripts/deps, cmake and ctest, each of which fails when
FAIL names it."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                       "scripts")

# Logs its command line, then fails when FAIL holds "NAME:PRESET" (the
# preset, or "-" for scripts/deps).
STAND_IN = """#!/bin/sh
preset=-
while [ $# -gt 0 ]; do
	[ "$1" = --preset ] && preset=$2
	shift
done
echo "{name} $preset" >> "$LOG"
case " $FAIL " in *" {name}:$preset "*) exit 1 ;; esac
exit 0
"""

# The fuzz targets' stages run where clang++ is found.
FUZZ = (["cmake fuzz", "cmake fuzz", "ctest fuzz"] if shutil.which("clang++")
        else [])
EVERY_STAGE = ["deps -", "cmake default", "cmake default", "ctest default",
               "cmake sanitize", "cmake sanitize", "ctest sanitize"] + FUZZ


class ScriptsTest(unittest.TestCase):
    def run_script(self, fail):
        with tempfile.TemporaryDirectory() as tmp:
            scripts = os.path.join(tmp, "scripts")
            bin_dir = os.path.join(tmp, "bin")
            os.makedirs(scripts)
            os.makedirs(bin_dir)
            # scripts/test and the scripts/configure it calls, as they are.
            stand_ins = {}
            for name in ("test", "configure"):
                with open(os.path.join(SCRIPTS, name)) as f:
                    stand_ins[os.path.join(scripts, name)] = f.read()
            for name, where in (("deps", scripts), ("cmake", bin_dir),
                                ("ctest", bin_dir)):
                stand_ins[os.path.join(where, name)] = STAND_IN.format(name=name)
            for path, text in stand_ins.items():
                with open(path, "w") as f:
                    f.write(text)
                os.chmod(path, 0o755)
            log = os.path.join(tmp, "log")
            env = dict(os.environ, LOG=log, FAIL=fail,
                       PATH=bin_dir + os.pathsep + os.environ["PATH"])
            run = subprocess.run([os.path.join(scripts, "test")], env=env,
                                 stdin=subprocess.DEVNULL, capture_output=True,
                                 text=True, timeout=60)
            with open(log) as f:
                ran = f.read().splitlines()
        return run.returncode, ran, run.stderr.splitlines()[-1]

    def test_every_stage_runs_and_the_failed_ones_are_named(self):
        cases = [
            ("", 0, EVERY_STAGE, "scripts/test: every stage passed"),
            ("ctest:default", 1, EVERY_STAGE,
             "scripts/test: failed: main tests"),
            ("deps:- ctest:sanitize", 1, EVERY_STAGE,
             "scripts/test: failed: dependencies, sanitizer tests"),
            # A build that fails leaves its tests out, not the other build.
            ("cmake:default", 1,
             ["deps -", "cmake default", "cmake sanitize", "cmake sanitize",
              "ctest sanitize"] + FUZZ,
             "scripts/test: failed: main build, main tests (not run)"),
        ]
        if FUZZ:
            cases.append(("ctest:fuzz", 1, EVERY_STAGE,
                          "scripts/test: failed: fuzz tests"))
        for fail, status, ran, last in cases:
            with self.subTest(fail=fail):
                self.assertEqual(self.run_script(fail), (status, ran, last))


if __name__ == "__main__":
    unittest.main()
