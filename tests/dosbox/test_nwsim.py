#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""PELTRAX.COM against NWSIM.COM resident under real DOS (DOSBox or
DOSBox-X, see dostest.py)."""

import functools
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import dostest  # noqa: E402
import doc_tables  # noqa: E402
import probes  # noqa: E402
from texts import (ASSIGNED, DELETED, INSTALLED, NO_ROOT,  # noqa: E402
                   NWSIM_USAGE, REFUSAL, REMOVED, SERVER, depth, installed,
                   listing, nwsim_says, shown_lines)

DOS_DIR = os.path.abspath(os.environ.get("PELTRAX_DOS_DIR", "build/dos"))
# NWSIMX.COM is another build of NWSIM, made for these tests: its
# variables lie elsewhere in its memory.
PROGRAMS = [os.path.join(DOS_DIR, n)
            for n in ("PELTRAX.COM", "NWSIM.COM", "NWSIMX.COM")]
RUN = os.path.join(HERE, "..", "..", "scripts", "run")
BUDGET = 416  # paragraphs NWSIM may keep resident: 6.5 KB

# What NWSIM says to a resident copy of another build.
OTHER_BUILD = nwsim_says("another NWSIM build is installed; use the "
                         "NWSIM.COM that installed it")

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


# The install line as this CPU shows it.
INSTALL = dostest.on_this_cpu([("NWSIM", INSTALLED, 0)])[0]
# What only a CPU that runs NWSIM can show.
runs_nwsim = unittest.skipIf(dostest.OLD_CPU, "NWSIM needs a 386")


def with_probes(names, run):
    """Builds the probes named, NAME: source, and calls run with their
    paths."""
    with tempfile.TemporaryDirectory() as tmp:
        return run([probes.build(tmp, n, src) for n, src in names.items()])


class NwsimSession(unittest.TestCase):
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
            ("NWSIM /LIST", listing(b"F: SYS:HOME\\GUEST\\DOCS",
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

    def test_resident_size_and_every_paragraph_back_on_unload(self):
        # A DOS environment of several hundred bytes, which NWSIM must
        # give back before it stays resident.
        setting = ["!SET NWSIMTST%d=%s" % (i, "X" * 200) for i in range(3)]
        lines = setting + ["FREE", "NWSIM", "FREE", "NWSIM /UNLOAD", "FREE"]
        got = with_probes({"FREE": probes.FREE},
                          lambda files: session(lines, files))
        got = got[len(setting):]
        self.assertEqual(got[1], INSTALL)
        self.assertEqual([level for _, _, level in got[::2]], [0, 0, 0])
        before, resident, after = (int(got[i][1]) for i in (0, 2, 4))
        # What DOS keeps: the paragraphs up to the end of the resident
        # part and the memory control block in front of them; nothing
        # on a CPU where NWSIM refuses to run.
        kept = before - resident
        if dostest.OLD_CPU:
            self.assertEqual(kept, 0)
        else:
            self.assertEqual(kept,
                             (link_symbol("__resident_end") + 15) // 16 + 1)
        self.assertLessEqual(kept, BUDGET)
        self.assertEqual(after, before)

    @runs_nwsim
    def test_handler_stack_keeps_half_free(self):
        # The handler's stack, after its path buffer.
        start = link_symbol("nwsim_stack")
        top = link_symbol("nwsim_stack_top")
        requests = [
            "PELTRAX F:=..\\PUBLIC\\UTIL\\..\\..\\HOME\\GUEST\\DOCS",
            "PELTRAX ? F:", "PELTRAX -DEL F:", "PELTRAX G:=DATA:SHARED",
            "PELTRAX F:=NOWHERE\\" + "X" * 100, "PELTRAX C:=SYS:",
            "PELTRAX Z:=SYS:", "NWSIM /CD F:\\HOME", "NWSIM /FAIL:98",
            "PELTRAX ?", "NWSIM /LIST"]
        lines = ["NWSIM", "!STKFILL", "STKUSE"] + requests + ["STKUSE"]
        got = with_probes(
            {"STKFILL": probes.stack_fill(start, top),
             "STKUSE": probes.stack_use(start, top)},
            lambda files: session(lines, files))
        self.assertEqual([level for _, _, level in got[:3]], [0, 0, 0])
        # The first reading shows only the private call that finds NWSIM;
        # the requests go through the model, and deeper.
        private, used = int(got[2][1]), int(got[-1][1])
        self.assertGreater(used, private)
        self.assertGreater(used, 100)
        self.assertLessEqual(used, (top - start) // 2)

    def test_fifty_runs_then_unload(self):
        runs = [("PELTRAX F:=SYS:HOME", ASSIGNED, 0),
                ("PELTRAX ? F:", depth(0), 0),
                ("PELTRAX -DEL F:", DELETED, 0)]
        expected = [("NWSIM", INSTALLED, 0)]
        expected += [runs[i % 3] for i in range(50)]
        expected += [
            ("NWSIM /LIST", listing(b"F: SYS:HOME, root SYS:HOME"), 0),
            ("NWSIM /UNLOAD", b"NWSIM removed\r\n", 0),
            ("PELTRAX ? F:", REFUSAL, 1),
            ("NWSIM /LIST", b"NWSIM: not installed\r\n", 2),
            ("NWSIM", INSTALLED, 0),
            ("PELTRAX ? F:", NO_ROOT, 0),
        ]
        self.check(expected)

    def test_bad_input_changes_nothing(self):
        state = listing(b"F: SYS:HOME, root SYS:HOME")
        mappings = " ".join("/M:%s=SYS:" % d for d in "GHIJKLMNO")
        bad = [
            ("NWSIM /X", b"NWSIM: unknown switch: /X\r\n", 1),
            ("NWSIM /D:1", b"NWSIM: bad drive: /D:1\r\n", 1),
            ("NWSIM /L:A1", b"NWSIM: bad drive: /L:A1\r\n", 1),
            ("NWSIM " + mappings,
             b"NWSIM: too many mappings (at most 8): /M:O=SYS:\r\n", 1),
            ("NWSIM /S:SYS:" + "D" * 64,
             b"NWSIM: path too long: /S:SYS:" + b"D" * 47 + b"...\r\n", 1),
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

    @runs_nwsim
    def test_long_names_wrap_in_the_listing(self):
        long = "SYS:" + "A" * 28 + "\\" + "B" * 28
        got = session(["NWSIM /M:H=" + long, "PELTRAX H:=" + long,
                       "NWSIM /LIST"])
        self.assertEqual(got[1][1:], (ASSIGNED, 0))
        listing = got[2][1].decode("ascii")
        self.assertIn("H: %s, root\r\n   %s\r\n" % (long, long), listing)
        for text in listing.split("\r\n"):
            self.assertLessEqual(len(text), 79, text)

    def test_a_resident_copy_of_another_build_is_left_alone(self):
        # Each way round: what the resident copy keeps is the same before
        # and after, and so is the memory free, so no second copy
        # stayed.  Switches that are wrong are still refused as such.
        first = [
            ("NWSIMX", INSTALLED, 0),
            ("NWSIM", OTHER_BUILD, 3),
            ("NWSIM /V:4.0 /D:G", OTHER_BUILD, 3),
            ("NWSIM /CD F:UTIL", OTHER_BUILD, 3),
            ("NWSIM /FAIL:98", OTHER_BUILD, 3),
            ("NWSIM /LIST", OTHER_BUILD, 3),
            ("NWSIM /UNLOAD", OTHER_BUILD, 3),
            ("NWSIM /X", b"NWSIM: unknown switch: /X\r\n", 1),
            ("NWSIM /CD 1:X", b"NWSIM: bad drive: 1:X\r\n", 1),
            ("NWSIM /?", NWSIM_USAGE, 0),
        ]
        between = [
            ("PELTRAX ? F:", NO_ROOT, 0),
            ("NWSIMX /LIST", listing(b"F: SYS:PUBLIC"), 0),
            ("NWSIMX /UNLOAD", REMOVED, 0),
            ("NWSIM", INSTALLED, 0),
        ]
        second = [
            ("NWSIMX", OTHER_BUILD, 3),
            ("NWSIMX /FAIL:98", OTHER_BUILD, 3),
            ("NWSIMX /UNLOAD", OTHER_BUILD, 3),
        ]
        last = [
            ("PELTRAX ? F:", NO_ROOT, 0),
            ("NWSIM /UNLOAD", REMOVED, 0),
        ]
        free = ("FREE", None, 0)
        expected = dostest.on_this_cpu(
            [free] + first[:1] + [free] + first[1:] + [free] + between +
            [free] + second + [free] + last + [free])
        got = with_probes({"FREE": probes.FREE}, lambda files: session(
            [line for line, _, _ in expected], files))
        shown = [(line, None if line == "FREE" else out, level)
                 for line, out, level in got]
        self.assertEqual(shown, expected)
        counts = [int(out) for line, out, _ in got if line == "FREE"]
        self.assertEqual(counts[2], counts[1])
        self.assertEqual(counts[4], counts[3])
        self.assertEqual(counts[5], counts[0])
        if not dostest.OLD_CPU:
            self.assertLess(counts[1], counts[0])

    @runs_nwsim
    def test_a_caller_with_the_upper_half_of_esp_set(self):
        # Real mode leaves ESP's upper half to whoever set it last; the
        # shell's answer must not depend on it, nor change it.
        with_probes({"HIGHESP": probes.HIGH_ESP}, lambda files: self.check([
            ("NWSIM", INSTALLED, 0),
            ("HIGHESP", b"0\r\n0\r\n%d\r\n" % 0x5A5A, 0),
            ("NWSIM /LIST", listing(b"F: SYS:HOME\\GUEST\\DOCS, "
                                    b"root SYS:HOME\\GUEST\\DOCS"), 0),
        ], files))

    def test_unload_refused_under_a_later_hook(self):
        with_probes({"HOOK": probes.HOOK}, lambda files: self.check([
            ("NWSIM", INSTALLED, 0),
            ("!HOOK", None, 0),
            ("NWSIM /UNLOAD",
             b"NWSIM: cannot unload, INT 21h was hooked after NWSIM\r\n", 3),
            ("PELTRAX F:=SYS:LOGIN", ASSIGNED, 0),
            ("PELTRAX ? F:", depth(0), 0),
        ], files))


def unknown(arg):
    return nwsim_says("unknown switch: " + arg)


def needs_value(arg):
    return nwsim_says("switch needs a value: " + arg)


DEEP = "\\".join("ABCDEFGHIJKL")  # 12 levels
MAPPINGS = " ".join("/M:%s=SYS:" % d for d in "GHIJKLMNO")

# One session of command lines: what each writes and its ERRORLEVEL.
# Every NWSIM message is shown by some line, for the documentation's
# table.
COMMAND_LINES = [
    # Each refused line leaves its arguments in memory past NWSIM's
    # image, which DOS does not clear; the bare switch after it, loaded
    # at the same place, must not read them as its value.
    ("NWSIM /V:4.10 /X", unknown("/X"), 1),
    ("NWSIM /V", needs_value("/V"), 1),
    ("NWSIM /D:G /X", unknown("/X"), 1),
    ("NWSIM /D", needs_value("/D"), 1),
    ("NWSIM /L:AB /X", unknown("/X"), 1),
    ("NWSIM /L", needs_value("/L"), 1),
    ("NWSIM /M:G=SYS:LOGIN /X", unknown("/X"), 1),
    ("NWSIM /M", needs_value("/M"), 1),
    ("NWSIM /S:DATA:X /X", unknown("/X"), 1),
    ("NWSIM /S", needs_value("/S"), 1),
    ("NWSIM /S /S:DATA:X", needs_value("/S"), 1),
    ("NWSIM /FAIL:98 /X", nwsim_says("one switch at a time: /FAIL:98"), 1),
    ("NWSIM /FAIL", needs_value("/FAIL"), 1),
    ("NWSIM /V:3.26 /X", unknown("/X"), 1),
    ("NWSIM /v:", needs_value("/v:"), 1),
    ("NWSIM /S:", needs_value("/S:"), 1),
    ("NWSIM /FAIL:", needs_value("/FAIL:"), 1),
    ("NWSIM /LIST", nwsim_says("not installed"), 2),

    # Server directories that are none.
    ("NWSIM /S::X", nwsim_says("bad volume name in /S::X"), 1),
    ("NWSIM /S:SYS\\X:", nwsim_says("bad volume name in /S:SYS\\X:"), 1),
    ("NWSIM /S:A\\B:C", nwsim_says("bad volume name in /S:A\\B:C"), 1),
    ("NWSIM /M:G=:X", nwsim_says("bad volume name in /M:G=:X"), 1),
    ("NWSIM /S:SYS:A:B", nwsim_says("more than one colon in /S:SYS:A:B"), 1),
    ("NWSIM /S:SYS:..", nwsim_says("path above the volume root: /S:SYS:.."),
     1),
    ("NWSIM /S:SYS:A\\..\\..",
     nwsim_says("path above the volume root: /S:SYS:A\\..\\.."), 1),
    ("NWSIM /S:SYS", nwsim_says("no volume in /S:SYS"), 1),
    ("NWSIM /M:G=", nwsim_says("no volume in /M:G="), 1),
    ("NWSIM /S:SYS:" + "D" * 60,
     nwsim_says("path too long: /S:SYS:" + "D" * 47 + "..."), 1),
    # The default workstation has 9 of the 32 directories.
    ("NWSIM /S:SYS:%s /S:DATA:%s" % (DEEP, DEEP),
     nwsim_says("too many directories: /S:DATA:" + DEEP), 1),

    # The other refusals, and the switches that take no value.
    ("NWSIM /" + "X" * 100, nwsim_says("unknown switch: /" + "X" * 52 + "..."),
     1),
    ("NWSIM /UNLOAD:NOW", unknown("/UNLOAD:NOW"), 1),
    ("NWSIM /LIST:FOO", unknown("/LIST:FOO"), 1),
    ("NWSIM /LISTING", unknown("/LISTING"), 1),
    ("NWSIM /?:X", unknown("/?:X"), 1),
    ("NWSIM /CD:F:X", unknown("/CD:F:X"), 1),
    ("NWSIM /X /LIST", unknown("/X"), 1),
    ("NWSIM SYS:", unknown("SYS:"), 1),
    ("NWSIM /V:3", nwsim_says("bad version: /V:3"), 1),
    ("NWSIM /V:3.256", nwsim_says("bad version: /V:3.256"), 1),
    ("NWSIM /D:1", nwsim_says("bad drive: /D:1"), 1),
    ("NWSIM /M:G:SYS:", nwsim_says("bad drive: /M:G:SYS:"), 1),
    ("NWSIM " + MAPPINGS,
     nwsim_says("too many mappings (at most 8): /M:O=SYS:"), 1),
    ("NWSIM /FAIL:1G", nwsim_says("bad code: /FAIL:1G"), 1),
    ("NWSIM /CD F", nwsim_says("bad drive: F"), 1),
    ("NWSIM /CD 1:X", nwsim_says("bad drive: 1:X"), 1),
    ("NWSIM /CD", nwsim_says("use NWSIM /CD D:PATH"), 1),
    ("NWSIM /CD F:X F:Y", nwsim_says("use NWSIM /CD D:PATH"), 1),
    ("NWSIM /LIST /X", nwsim_says("one switch at a time: /LIST"), 1),
    ("NWSIM /UNLOAD", nwsim_says("not installed"), 2),
    ("NWSIM /CD F:X", nwsim_says("not installed"), 2),
    ("NWSIM /?", NWSIM_USAGE, 0),

    # Installed: the version as it is written, the drives.
    ("NWSIM /V:3.05", installed("3.05"), 0),
    ("NWSIM /LIST", listing(b"F: SYS:PUBLIC", version=b"3.05"), 0),
    ("NWSIM /V:3.26", nwsim_says("already installed"), 2),
    ("NWSIM /CD C:X", nwsim_says("not a network drive: C:X"), 3),
    ("NWSIM /CD G:X", nwsim_says("not a network drive: G:X"), 3),
    ("NWSIM /CD F:X", nwsim_says("cannot change to F:X"), 3),
    ("NWSIM /CD F:UTIL", b"", 0),
    ("NWSIM /FAIL:0", b"", 0),
    ("NWSIM /? /X", NWSIM_USAGE, 0),
    ("NWSIM /UNLOAD", REMOVED, 0),
    ("NWSIM /V:4.0 /D:G /L:DE /M:G=SYS:HOME\\GUEST /S:data:x/y/..",
     installed("4.00"), 0),
    ("NWSIM /LIST", b"NetWare shell 4.00, default drive G:\r\n"
     b"A: local\r\nB: local\r\nC: local\r\nD: local\r\nE: local\r\n"
     b"F: SYS:PUBLIC\r\nG: SYS:HOME\\GUEST\r\n" +
     SERVER[:-2] + b" DATA:X\r\n", 0),
    # Of two switches for one drive, the later counts.
    ("NWSIM /UNLOAD", REMOVED, 0),
    # A resident copy of another build.
    ("NWSIMX", INSTALLED, 0),
    ("NWSIM /V:3.26", OTHER_BUILD, 3),
    ("NWSIM /UNLOAD", OTHER_BUILD, 3),
    ("NWSIMX /UNLOAD", REMOVED, 0),
    ("NWSIM /L:G /M:G=SYS:LOGIN /M:A=SYS:LOGIN /L:F", INSTALLED, 0),
    ("NWSIM /LIST", b"NetWare shell 3.26, default drive F:\r\n"
     b"A: SYS:LOGIN\r\nB: local\r\nC: local\r\nF: local\r\n"
     b"G: SYS:LOGIN\r\n" + SERVER, 0),
    ("NWSIM", nwsim_says("already installed"), 2),
    ("!HOOK", None, 0),
    ("NWSIM /UNLOAD",
     nwsim_says("cannot unload, INT 21h was hooked after NWSIM"), 3),
]


@functools.lru_cache(maxsize=None)
def command_line_session():
    return with_probes({"HOOK": probes.HOOK}, lambda files: session(
        [line for line, _, _ in COMMAND_LINES], files))


class NwsimCommandLines(unittest.TestCase):
    def test_each_line(self):
        self.assertEqual(command_line_session(),
                         dostest.on_this_cpu(COMMAND_LINES))

    def test_every_line_fits_the_screen(self):
        for line, out, _ in command_line_session():
            if out is None:
                continue
            for text in out.split(b"\r\n"):
                self.assertLessEqual(len(text), 79, (line, text))
                self.assertNotIn(b"\n", text, line)


def messages():
    """NWSIM.TXT's messages and ERRORLEVELs: (level, message, the
    message as a pattern)."""
    return [(level, text, doc_tables.regex(text, doc_tables.NWSIM_WORDS))
            for level, text in doc_tables.nwsim_messages()]


def message(out):
    """The one-line message a run wrote, or None for a list or nothing."""
    if out is None or not out.endswith(b"\r\n") or out.count(b"\n") != 1:
        return None
    return out[:-2].decode("cp437")


@runs_nwsim
class NwsimDocumentation(unittest.TestCase):
    def test_answers_are_what_peltrax_shows(self):
        # Each command against a freshly loaded NWSIM.
        rows = doc_tables.nwsim_answers()
        self.assertGreaterEqual(len(rows), 12)
        lines = []
        for command, _, _ in rows:
            lines += ["NWSIM", command, "NWSIM /UNLOAD"]
        got = session(lines)
        for (command, level, shown), run in zip(rows, got[1::3]):
            self.assertEqual((run[0], shown_lines(run[1]), run[2]),
                             (command, shown, level))
        self.assertEqual(set(got[0::3]) | set(got[2::3]),
                         {INSTALL, ("NWSIM /UNLOAD", REMOVED, 0)})

    def test_every_row_is_what_some_line_shows(self):
        rows = messages()
        self.assertGreater(len(rows), 10)
        for level, text, regex in rows:
            self.assertTrue(
                any(got == level and message(out) is not None and
                    regex.fullmatch(message(out))
                    for _, out, got in command_line_session()),
                "no line shows the documented row %d %s" % (level, text))

    def test_every_line_shows_a_documented_row(self):
        rows = messages()
        for line, out, level in command_line_session():
            text = message(out)
            if line.startswith("!"):
                continue
            if text is None:
                self.assertEqual(level, 0, "%s: a list or nothing" % line)
                continue
            self.assertIn(level, [lvl for lvl, _, regex in rows
                                  if regex.fullmatch(text)],
                          "%s: %r, ERRORLEVEL %d is not documented"
                          % (line, text, level))


@runs_nwsim
class NwsimLongSession(unittest.TestCase):
    CYCLES = 150

    def test_redirected_output_is_there_in_the_same_session(self):
        self.assertEqual(session([
            "!NWSIM > C:\\INST.TXT", "TYPE C:\\INST.TXT",
            "!NWSIM /? > C:\\USAGE.TXT", "TYPE C:\\USAGE.TXT",
            "!NWSIM /UNLOAD > C:\\INST.TXT", "TYPE C:\\INST.TXT",
        ]), [
            ("!NWSIM > C:\\INST.TXT", None, 0),
            ("TYPE C:\\INST.TXT", INSTALLED, 0),
            ("!NWSIM /? > C:\\USAGE.TXT", None, 0),
            ("TYPE C:\\USAGE.TXT", NWSIM_USAGE, 0),
            ("!NWSIM /UNLOAD > C:\\INST.TXT", None, 0),
            ("TYPE C:\\INST.TXT", REMOVED, 0),
        ])

    def test_installs_and_unloads_in_a_loop(self):
        # Every captured line runs with its output redirected to a file,
        # whose entry in DOS's system file table a resident copy holding
        # its handles would keep for good.
        cycle = [("NWSIM", INSTALLED, 0), ("NWSIM /UNLOAD", REMOVED, 0)]
        expected = cycle * self.CYCLES + [
            ("NWSIM", INSTALLED, 0),
            ("PELTRAX F:=SYS:HOME", ASSIGNED, 0),
            ("PELTRAX ? F:", depth(0), 0),
            ("NWSIM /UNLOAD", REMOVED, 0),
        ]
        lines = ["FREE"] + [line for line, _, _ in expected] + ["FREE"]
        got = with_probes({"FREE": probes.FREE},
                          lambda files: session(lines, files))
        self.assertEqual(got[1:-1], expected)
        self.assertEqual(got[-1], got[0], "memory given back every time")


class ScriptsRun(unittest.TestCase):
    def test_a_redirection_is_refused_in_its_own_terms(self):
        run = subprocess.run([RUN, "? F: > NUL"], capture_output=True,
                             env=dict(os.environ, PELTRAX_DOS_DIR=DOS_DIR))
        self.assertEqual((run.returncode, run.stdout, run.stderr),
                         (1, b"", b"run: what PELTRAX writes is what "
                          b"scripts/run shows, so the arguments cannot "
                          b"redirect it: leave out the >\n"))

    def test_arguments_as_typed_at_the_prompt(self):
        cases = [
            ("F:=SYS:%PATH%100%", b"SYS:%PATH%100%"),
            # DOS hands a quote left open on to PELTRAX, which drops it.
            ('"F:=SYS:NO WHERE', b"SYS:NO WHERE"),
        ]
        for typed, path in cases:
            with self.subTest(typed=typed):
                run = subprocess.run(
                    [RUN, typed], capture_output=True,
                    env=dict(os.environ, PELTRAX_DOS_DIR=DOS_DIR))
                self.assertEqual(
                    (run.returncode, run.stdout, run.stderr),
                    (0, b"C>NWSIM\n" + INSTALLED + b"ERRORLEVEL 0\n"
                     b"C>PELTRAX " + typed.encode() + b"\n"
                     b"ERROR - Path not found!\r\n"
                     b"Path = '" + path + b"'\x07\r\nERRORLEVEL 3\n", b""))


if __name__ == "__main__":
    unittest.main()
