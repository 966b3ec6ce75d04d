#!/usr/bin/env python3
"""PELTRAX.COM against NWSIM.COM resident under real DOS (DOSBox or
DOSBox-X, see dostest.py)."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dostest  # noqa: E402
from texts import (ASSIGNED, DELETED, INSTALLED, NO_ROOT,  # noqa: E402
                   REFUSAL, depth)

DOS_DIR = os.environ.get("PELTRAX_DOS_DIR", "build/dos")
PROGRAMS = [os.path.join(DOS_DIR, n) for n in ("PELTRAX.COM", "NWSIM.COM")]

SERVER = (b"Server: SYS: SYS:PUBLIC SYS:PUBLIC\\UTIL SYS:LOGIN SYS:HOME "
          b"SYS:HOME\\GUEST SYS:HOME\\GUEST\\DOCS DATA: DATA:SHARED\r\n")


def table(*drives):
    return (b"NetWare shell 3.26, default drive F:\r\n"
            b"A: local\r\nB: local\r\nC: local\r\n" +
            b"".join(d + b"\r\n" for d in drives) + SERVER)


# The install line as this CPU shows it.
INSTALL = dostest.on_this_cpu([("NWSIM", INSTALLED, 0)])[0]


def link_symbol(name):
    """A symbol's value in NWSIM's link."""
    nm = subprocess.run(["nm", os.path.join(DOS_DIR, "NWSIM.ELF")],
                        capture_output=True, text=True, check=True).stdout
    for line in nm.splitlines():
        value, _, symbol = line.split()
        if symbol == name:
            return int(value, 16)
    raise LookupError(name)


def session(lines, extra_files=()):
    return dostest.run_session(PROGRAMS + list(extra_files), lines)


class NwsimSession(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.programs = dostest.Programs()

    @classmethod
    def tearDownClass(cls):
        cls.programs.cleanup()

    def check(self, expected, extra_files=()):
        """Runs the lines of a table and compares the whole result with
        the table, as this CPU must show it."""
        expected = dostest.on_this_cpu(expected)
        got = session([line for line, _, _ in expected], extra_files)
        self.assertEqual(got, expected)

    def test_requests_against_the_resident_shell(self):
        self.check([
            ("NWSIM", INSTALLED, 0),
            ("PELTRAX F:=SYS:HOME", ASSIGNED, 0),
            ("PELTRAX ? F:", depth(0), 0),
            ("NWSIM /CD F:GUEST\\DOCS", b"", 0),
            ("PELTRAX ? F:", depth(2), 0),
            ("PELTRAX -DEL F:", DELETED, 0),
            ("PELTRAX ? F:", NO_ROOT, 0),
            ("PELTRAX F:=SYS:NOWHERE",
             b"ERROR - Path not found!\r\nPath = 'SYS:NOWHERE'\x07\r\n", 3),
            ("NWSIM /FAIL:98", b"", 0),
            ("PELTRAX ?", b"ERROR 98 OCCURED!\x07\r\n", 152),
            ("PELTRAX ? C:", NO_ROOT, 0),
            ("PELTRAX C:=SYS:", b"ERROR 11 OCCURED!\x07\r\n", 17),
            ("PELTRAX G:=DATA:SHARED", ASSIGNED, 0),
            ("NWSIM /LIST", table(b"F: SYS:HOME\\GUEST\\DOCS",
                                  b"G: DATA:SHARED, root DATA:SHARED"), 0),
        ])

    def test_dos_keeps_working_with_nwsim_resident(self):
        got = session(["NWSIM", "DIR", "!ECHO hello> T.TXT", "TYPE T.TXT",
                       "!COPY T.TXT U.TXT", "TYPE U.TXT"])
        self.assertEqual(got[0], INSTALL)
        self.assertIn(b"PELTRAX  COM", got[1][1])
        self.assertIn(b"NWSIM    COM", got[1][1])
        self.assertEqual(got[3][1], b"hello\r\n")
        self.assertEqual(got[5][1], b"hello\r\n")

    def test_resident_keeps_only_the_handler_and_model(self):
        got = session(["PROBE", "NWSIM", "PROBE", "NWSIM /UNLOAD", "PROBE"],
                      [self.programs.probe])
        before, resident, after = (int(got[i][1]) for i in (0, 2, 4))
        self.assertEqual(got[1], INSTALL)
        # What DOS keeps, in paragraphs: those up to the end of the
        # resident part, and the memory block's own. Nothing on a CPU
        # where NWSIM refuses to run.
        kept = (link_symbol("__resident_end") + 15) // 16 + 1
        whole = (link_symbol("__end") + 15) // 16
        self.assertEqual(before - resident, 0 if dostest.OLD_CPU else kept)
        self.assertLess(before - resident, whole)
        self.assertEqual(after, before)

    def test_fifty_runs_then_unload(self):
        runs = [("PELTRAX F:=SYS:HOME", ASSIGNED, 0),
                ("PELTRAX ? F:", depth(0), 0),
                ("PELTRAX -DEL F:", DELETED, 0)]
        expected = [("NWSIM", INSTALLED, 0)]
        expected += [runs[i % 3] for i in range(50)]
        expected += [
            ("NWSIM /LIST", table(b"F: SYS:HOME, root SYS:HOME"), 0),
            ("NWSIM /UNLOAD", b"NWSIM removed\r\n", 0),
            ("PELTRAX ? F:", REFUSAL, 1),
            ("NWSIM /LIST", b"NWSIM: not installed\r\n", 2),
            ("NWSIM", INSTALLED, 0),
            ("PELTRAX ? F:", NO_ROOT, 0),
        ]
        self.check(expected)

    def test_bad_input_changes_nothing(self):
        state = table(b"F: SYS:HOME, root SYS:HOME")
        mappings = " ".join("/M:%s=SYS:" % d for d in "GHIJKLMNO")
        bad = [
            ("NWSIM /X", b"NWSIM: unknown switch: /X\r\n", 1),
            ("NWSIM /D:1", b"NWSIM: bad drive: /D:1\r\n", 1),
            ("NWSIM /L:A1", b"NWSIM: bad drive: /L:A1\r\n", 1),
            ("NWSIM " + mappings,
             b"NWSIM: too many mappings (at most 8): /M:O=SYS:\r\n", 1),
            ("NWSIM /S:SYS:" + "D" * 64,
             b"NWSIM: path too long: /S:SYS:" + b"D" * 64 + b"\r\n", 1),
            ("NWSIM /V:3", b"NWSIM: bad version: /V:3\r\n", 1),
            ("NWSIM /CD 1:X", b"NWSIM: bad drive: 1:X\r\n", 1),
            ("NWSIM /CD F:\\LOGIN", b"NWSIM: cannot change to F:\\LOGIN\r\n",
             3),
            ("NWSIM /FAIL:1G", b"NWSIM: bad code: /FAIL:1G\r\n", 1),
            ("NWSIM /FAIL:100", b"NWSIM: bad code: /FAIL:100\r\n", 1),
            ("NWSIM /LIST /X", b"NWSIM: one switch at a time: /LIST\r\n", 1),
            ("NWSIM", b"NWSIM: already installed\r\n", 2),
        ]
        expected = [
            ("NWSIM /M:Q=SYS:X /M:R", b"NWSIM: bad drive: /M:R\r\n", 1),
            ("NWSIM /LIST", b"NWSIM: not installed\r\n", 2),
            ("NWSIM", INSTALLED, 0),
            ("PELTRAX F:=SYS:HOME", ASSIGNED, 0),
            ("NWSIM /LIST", state, 0)]
        for want in bad:
            expected += [want, ("NWSIM /LIST", state, 0)]
        self.check(expected)

    def test_unload_refused_under_a_later_hook(self):
        self.check([
            ("NWSIM", INSTALLED, 0),
            ("!HOOK", None, 0),
            ("NWSIM /UNLOAD",
             b"NWSIM: cannot unload, INT 21h was hooked after NWSIM\r\n", 3),
            ("PELTRAX F:=SYS:LOGIN", ASSIGNED, 0),
            ("PELTRAX ? F:", depth(0), 0),
        ], [self.programs.hook])


if __name__ == "__main__":
    unittest.main()
