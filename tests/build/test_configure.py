#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""The switches a packager configures with: BUILD_TESTING=OFF configures
no test and looks for neither GoogleTest nor Unicorn; PELTRAX_WERROR=OFF
leaves -Werror out of every rule, the host's and the DOS programs'
(which the build in PELTRAX_BUILD_DIR, configured with the defaults,
has in both); the host's C++ standard is 17 unless CMAKE_CXX_STANDARD
or a -std= in CXXFLAGS chooses another; with a PELTRAX_DOS_CXX that is
no GNU g++ 12 or later for x86, configuring stops with one line that
says so when PELTRAX_DOS=ON, and by default (AUTO) leaves the DOS
programs out with one line, and with them their manuals, which the
manual page then does not name; the page asked for without them stops
the configure with one line."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
BUILD = os.environ.get("PELTRAX_BUILD_DIR", os.path.join(SOURCE, "build"))
DOS = os.environ.get("PELTRAX_DOS") == "ON"
WERROR = re.compile(r"(?<![\w-])-Werror(?![\w=-])")
# g++ 11, as far as configuring asks it: what it predefines.
GXX_11 = "#!/bin/sh\nprintf '#define __GNUC__ 11\\n#define __x86_64__ 1\\n'\n"


def configure(build, *args, dos="ON" if DOS else "OFF", **flags):
    # The caller's flags stay out, as a -Werror= in them would be found.
    env = {k: v for k, v in os.environ.items()
           if k not in ("CXXFLAGS", "CFLAGS", "LDFLAGS", "CXX")}
    dos = [f"-DPELTRAX_DOS={dos}"] if dos else []
    return subprocess.run(["cmake", "-S", SOURCE, "-B", build,
                           "-DPELTRAX_WEB=OFF", *dos, *args],
                          env=dict(env, **flags),
                          capture_output=True, text=True)


def host_flags(build):
    """The compile flags of the host program's own sources."""
    with open(os.path.join(build, "host", "CMakeFiles", "peltrax.dir",
                           "flags.make")) as f:
        return f.read()


def rules_with_werror(build):
    """The lines of the generated build rules that pass -Werror."""
    found = []
    for top, _, files in os.walk(build):
        for name in files:
            if name in ("flags.make", "build.make", "build.ninja"):
                with open(os.path.join(top, name)) as f:
                    found += [l for l in f if WERROR.search(l)]
    return found


def read_install_script(build):
    with open(os.path.join(build, "cmake_install.cmake")) as f:
        return f.read()


class Configure(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.tmp = tmp.name

    def test_no_tests_and_no_werror(self):
        build = os.path.join(self.tmp, "build")
        run = configure(build, "-DBUILD_TESTING=OFF", "-DPELTRAX_WERROR=OFF",
                        "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON")
        self.assertEqual(run.returncode, 0, run.stderr)
        listed = subprocess.run(["ctest", "--test-dir", build, "-N"],
                                capture_output=True, text=True).stdout
        self.assertIn("\nTotal Tests: 0\n", listed)
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            cache = f.read()
        self.assertEqual(re.findall(r"^(?:UNICORN|GTEST|GTest)\w*", cache, re.M),
                         [])
        self.assertEqual(rules_with_werror(build), [])
        # The default build has it in the host's rules and, with the DOS
        # programs, in theirs (-m16).
        made = rules_with_werror(BUILD)
        self.assertTrue([l for l in made if "-m16" not in l])
        self.assertEqual(bool([l for l in made if "-m16" in l]), DOS)

    def test_page_without_the_dos_programs_is_refused(self):
        run = configure(os.path.join(self.tmp, "b"), "-DBUILD_TESTING=OFF",
                        "-DPELTRAX_WEB=ON", dos="OFF")
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("\n   the browser page needs the DOS programs and the "
                      "release, which this build leaves out: configure with "
                      "-DPELTRAX_WEB=OFF\n", run.stderr)

    def test_cxx_standard_is_the_callers(self):
        build = os.path.join(self.tmp, "build")
        for args, flags, std in (([], {}, "-std=gnu++17"),
                                 (["-DCMAKE_CXX_STANDARD=20"], {}, "-std=gnu++20"),
                                 ([], {"CXXFLAGS": "-std=c++20"}, "-std=c++20")):
            with self.subTest(args=args, flags=flags):
                shutil.rmtree(build, ignore_errors=True)
                run = configure(build, "-DBUILD_TESTING=OFF", *args, **flags)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(re.findall(r"-std=\S+", host_flags(build)), [std])

    @unittest.skipUnless(DOS, "built without the DOS programs")
    def test_dos_compiler_that_is_none(self):
        gxx_11 = os.path.join(self.tmp, "g++-11")
        with open(gxx_11, "w") as f:
            f.write(GXX_11)
        os.chmod(gxx_11, 0o755)
        missing = os.path.join(self.tmp, "no-g++")
        cases = [(gxx_11, "is g++ 11"), (missing, "cannot be run")]
        if subprocess.run(["sh", "-c", "command -v clang++"],
                          capture_output=True).returncode == 0:
            cases.append(("clang++", "is not GNU g++"))
        for compiler, is_ in cases:
            with self.subTest(compiler):
                run = configure(os.path.join(self.tmp, "b"),
                                f"-DPELTRAX_DOS_CXX={compiler}")
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(
                    "\n   the DOS programs need GNU g++ 12 or later for x86, "
                    f"and PELTRAX_DOS_CXX ({compiler}) {is_}: set "
                    "PELTRAX_DOS_CXX to one, or configure with "
                    "-DPELTRAX_DOS=OFF\n", run.stderr)
        # By default they are left out, with their manuals.
        build = os.path.join(self.tmp, "auto")
        run = configure(build, f"-DPELTRAX_DOS_CXX={gxx_11}", dos=None)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn(f"\n-- The DOS programs are left out: PELTRAX_DOS_CXX "
                      f"({gxx_11}) is g++ 11, and they need GNU g++ 12 or later "
                      "for x86\n", run.stdout)
        self.assertNotIn("PELTRAX.COM", read_install_script(build))
        self.assertNotIn("PELTRAX.TXT", read_install_script(build))
        made = subprocess.run(["cmake", "--build", build, "--target", "manual_page"],
                              capture_output=True, text=True)
        self.assertEqual(made.returncode, 0, made.stderr)
        with open(os.path.join(build, "host", "peltrax.1")) as f:
            page = f.read()
        self.assertNotIn(".SH FILES", page)
        self.assertNotIn("@", page)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
