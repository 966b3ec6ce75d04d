#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""cmake --install into a staging directory (DESTDIR) under the prefix
/usr: exactly the host program, its manual page, the papers and the DOS
programs, where GNUInstallDirs puts them; the installed program runs,
and the manual page renders without a warning."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
BUILD = os.environ.get("PELTRAX_BUILD_DIR", os.path.join(SOURCE, "build"))
DOS = os.environ.get("PELTRAX_DOS") == "ON"

INSTALLED = {
    "usr/bin/peltrax": None,
    "usr/share/man/man1/peltrax.1": os.path.join(BUILD, "host", "peltrax.1"),
    "usr/share/doc/peltrax/README.md": "README.md",
    "usr/share/doc/peltrax/LICENSE": "LICENSE",
    "usr/share/doc/peltrax/CHANGELOG": "CHANGELOG",
    "usr/share/doc/peltrax/PELTRAX.TXT": "doc/PELTRAX.TXT",
    "usr/share/doc/peltrax/NWSIM.TXT": "doc/NWSIM.TXT",
}
if DOS:
    INSTALLED.update({
        "usr/share/peltrax/PELTRAX.COM": os.path.join(BUILD, "dos", "PELTRAX.COM"),
        "usr/share/peltrax/NWSIM.COM": os.path.join(BUILD, "dos", "NWSIM.COM"),
    })

USAGE = ("PELTRAX V1.1\n"
         "Usage : PELTRAX D:[=PATH]\n"
         " or   : PELTRAX [D:=]PATH\n"
         " or   : PELTRAX -DEL [D:]\n"
         " or   : PELTRAX ? [D:]")


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.root = cls.tmp.name
        subprocess.run(["cmake", "--install", BUILD, "--prefix", "/usr"],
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
        self.assertTrue(os.access(os.path.join(self.root, "usr/bin/peltrax"),
                                  os.X_OK))

    def test_installed_program_runs(self):
        program = os.path.join(self.root, "usr", "bin", "peltrax")
        cases = [([], USAGE, 0),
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
        page = os.path.join(self.root, "usr/share/man/man1/peltrax.1")
        run = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-P-cbou", page],
                             capture_output=True, text=True,
                             env=dict(os.environ, LC_ALL="C.UTF-8"))
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        text = " ".join(run.stdout.split())
        for said in ("peltrax - assign, delete or report the root",
                     "peltrax -DEL [D:]", "EXIT STATUS",
                     "peltrax: write error: No space left on device",
                     "PELTRAX 1.1"):
            self.assertIn(said, text)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
