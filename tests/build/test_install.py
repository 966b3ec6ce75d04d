#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""cmake --install into a staging directory (DESTDIR), under the prefix
the build was configured with: exactly the host program, its manual
page, the users' README and the papers, and the DOS programs with their
manuals when they were built, where GNUInstallDirs puts them; the
installed program runs, its switches too, and help2man makes a page
with a synopsis and the options of its --help; the manual page renders
without a warning, mandoc finds nothing in it, it is dated as the
release is and it names the installed files."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import texts  # noqa: E402

SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
BUILD = os.environ.get("PELTRAX_BUILD_DIR", os.path.join(SOURCE, "build"))
DOS = os.environ.get("PELTRAX_DOS") == "ON"
with open(os.path.join(BUILD, "CMakeCache.txt")) as f:
    PREFIX = re.search(r"^CMAKE_INSTALL_PREFIX:PATH=(.*)$", f.read(),
                       re.M).group(1).strip("/")

INSTALLED = {
    "bin/peltrax": None,
    "share/man/man1/peltrax.1": os.path.join(BUILD, "host", "peltrax.1"),
    "share/doc/peltrax/README": "host/README",
    "share/doc/peltrax/LICENSE": "LICENSE",
    "share/doc/peltrax/CHANGELOG": "CHANGELOG",
}
if DOS:
    INSTALLED.update({
        "share/peltrax/PELTRAX.COM": os.path.join(BUILD, "dos", "PELTRAX.COM"),
        "share/peltrax/NWSIM.COM": os.path.join(BUILD, "dos", "NWSIM.COM"),
        "share/doc/peltrax/PELTRAX.TXT": "doc/PELTRAX.TXT",
        "share/doc/peltrax/NWSIM.TXT": "doc/NWSIM.TXT",
    })
INSTALLED = {os.path.join(PREFIX, k): v for k, v in INSTALLED.items()}
PROGRAM = os.path.join(PREFIX, "bin", "peltrax")
PAGE = os.path.join(PREFIX, "share", "man", "man1", "peltrax.1")

USAGE = texts.on_the_host(texts.USAGE)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.root = cls.tmp.name
        subprocess.run(["cmake", "--install", BUILD],
                       env=dict(os.environ, DESTDIR=cls.root), check=True,
                       capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_files_where_gnu_install_dirs_puts_them(self):
        found = sorted(os.path.relpath(os.path.join(d, f), self.root)
                       for d, _, files in os.walk(self.root) for f in files)
        self.assertEqual(found, sorted(INSTALLED))
        for path, src in INSTALLED.items():
            if src:
                self.assertEqual(read(os.path.join(self.root, path)),
                                 read(os.path.join(SOURCE, src)), path)
        self.assertTrue(os.access(os.path.join(self.root, PROGRAM), os.X_OK))

    def test_installed_program_runs(self):
        program = os.path.join(self.root, PROGRAM)
        # Its --help and --version, whose texts app_test.cpp checks whole.
        help, version = (subprocess.run(
            [os.path.join(BUILD, "peltrax"), a], capture_output=True,
            text=True, check=True).stdout for a in ("--help", "--version"))
        self.assertTrue(help.startswith("Usage: peltrax D:[=PATH]\n"))
        self.assertTrue(version.startswith("peltrax 1.1\n"))
        cases = [([], USAGE, 0),
                 (["--help"], help, 0),
                 (["-h"], help, 0),
                 (["--version"], version, 0),
                 (["F:=SYS:PUBLIC\\UTIL"], "Assign root successfull\n", 0),
                 (["F:=SYS:NOWHERE"],
                  "ERROR - Path not found!\nPath = 'SYS:NOWHERE'\a\n", 3)]
        for args, out, status in cases:
            with self.subTest(args=args):
                run = subprocess.run([program, *args], capture_output=True,
                                     text=True, cwd=self.root)
                self.assertEqual((run.stdout, run.stderr, run.returncode),
                                 (out, "", status))

    def test_manual_page_renders(self):
        page = os.path.join(self.root, PAGE)
        run = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-P-cbou", page],
                             capture_output=True, text=True,
                             env=dict(os.environ, LC_ALL="C.UTF-8"))
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        text = " ".join(run.stdout.split())
        for said in ("peltrax - assign, delete or report the root",
                     "peltrax -DEL [D:]", "EXIT STATUS",
                     "peltrax: write error: No space left on device",
                     "peltrax --help | -h", "peltrax --version",
                     "PELTRAX 1.1"):
            self.assertIn(said, text)

        # Dated as the release: the LSM's date, the HEAD commit's or
        # SOURCE_DATE_EPOCH.  Every path it names is an installed file.
        date = subprocess.run(
            [sys.executable, os.path.join(SOURCE, "dist", "mkdist.py"),
             "date", "--source", SOURCE],
            capture_output=True, text=True, check=True).stdout.strip()
        self.assertRegex(date, r"^\d{4}-\d\d-\d\d$")
        self.assertIn(f"PELTRAX 1.1 {date} PELTRAX(1)", text)
        # FILES, with the DOS programs, names them and their manuals; no
        # path names the licence, which a distribution may keep elsewhere.
        self.assertIn(" LICENSE MIT: PELTRAX is free software under the MIT "
                      "license. ", text + " ")
        self.assertEqual(" FILES " in text, DOS)
        files = text[text.index(" FILES "):text.index(" LICENSE ")] if DOS else ""
        named = re.findall(r"(?<!\S)/[\w/.]+\w", files)
        self.assertEqual(sorted(p.lstrip("/") for p in named),
                         sorted(p for p in INSTALLED
                                if p.endswith((".COM", ".TXT"))))

    @unittest.skipUnless(shutil.which("help2man"), "help2man is not installed")
    def test_help2man_reads_the_switches(self):
        # help2man hands the program's path to a shell unquoted: it is
        # run from its folder, so that a blank in the path does no harm.
        run = subprocess.run(["help2man", "-N", "./peltrax"],
                             cwd=os.path.dirname(os.path.join(self.root, PROGRAM)),
                             capture_output=True, text=True,
                             env=dict(os.environ, LC_ALL="C.UTF-8"))
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        sections = re.findall(r"^\.SH (.*)$", run.stdout, re.M)
        self.assertEqual(sections[:4], ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS"])
        synopsis = run.stdout.split(".SH SYNOPSIS\n")[1].split(".SH ")[0]
        self.assertEqual(synopsis.count(".B peltrax\n"), 4)
        options = run.stdout.split(".SH OPTIONS\n")[1].split(".SH ")[0]
        for switch in (r"\fB\-h\fR, \fB\-\-help\fR", r"\fB\-\-version\fR"):
            self.assertIn(switch, options)
        self.assertIn("Copyright \\(co 2026 The PELTRAX developers", run.stdout)

    @unittest.skipUnless(shutil.which("mandoc"), "mandoc is not installed")
    def test_manual_page_lint(self):
        run = subprocess.run(["mandoc", "-Tlint", os.path.join(self.root, PAGE)],
                             capture_output=True, text=True)
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
