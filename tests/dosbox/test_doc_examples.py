#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""The examples of the documentation, run as written: each transcript of
doc/PELTRAX.TXT and doc/NWSIM.TXT in a DOSBox session of its own, and the
commands of README.md that run PELTRAX.

A transcript is a block of lines of one indentation whose first line
starts with C>, the DOS prompt: each line that starts with C> is a
command line, and the lines after it are what it shows, without the
bell and empty lines. C>TYPE NAME.BAT shows a batch file, which starts
with @ECHO OFF and is then there for the lines after it; C>NAME runs its
lines one after the other as the runner runs every line, in its own
batch file with ECHO OFF, and shows all they write. A line that
redirects its output shows nothing.

In README.md a command is a line "$ COMMAND" of an indented block, and
what it prints follows to the next such line or the block's end
(without the CR of a DOS line end and the bell); a last line "..."
stands for more. The commands that start with scripts/run or
build/peltrax run, through bash, in the source tree with the programs
built in PELTRAX_BUILD_DIR.
"""

import os
import re
import shlex
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import dostest  # noqa: E402
from texts import shown_lines  # noqa: E402

SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
BUILD = os.path.abspath(os.environ.get("PELTRAX_BUILD_DIR",
                                       os.path.join(SOURCE, "build")))
DOS_DIR = os.path.join(BUILD, "dos")
PROGRAMS = [os.path.join(DOS_DIR, n) for n in ("PELTRAX.COM", "NWSIM.COM")]
BATCH = re.compile(r"TYPE ([A-Z0-9_]{1,8})\.BAT", re.I)


def read_lines(path):
    with open(path, encoding="ascii") as f:
        return f.read().splitlines()


def transcripts(path):
    """The transcripts of a document: for each, its (command, [lines
    shown]) in order."""
    doc = read_lines(path)
    found = []
    i = 0
    while i < len(doc):
        m = re.match(r"( {4,})C>", doc[i])
        if not m:
            i += 1
            continue
        indent = m.group(1)
        steps = []
        while i < len(doc) and doc[i].startswith(indent) and doc[i].strip():
            text = doc[i][len(indent):]
            if text.startswith("C>"):
                steps.append((text[2:], []))
            else:
                steps[-1][1].append(text)
            i += 1
        found.append(steps)
    return found


def run_transcript(steps):
    """Runs a transcript: gives the batch files it shows, by name, and
    what each of its commands shows, [(command, [lines])]."""
    batches, lines, spans = {}, [], []
    for command, out in steps:
        m = BATCH.fullmatch(command)
        if m:
            batches[m.group(1).upper()] = out
        run = [command]
        if command.upper() in batches:
            run = batches[command.upper()][1:]  # after its @ECHO OFF
        spans.append((len(lines), len(lines) + len(run)))
        lines += ["!" + l if ">" in l else l for l in run]
    with tempfile.TemporaryDirectory() as tmp:
        files = list(PROGRAMS)
        for name, text in batches.items():
            files.append(os.path.join(tmp, name + ".BAT"))
            with open(files[-1], "wb") as f:
                f.write("".join(l + "\r\n" for l in text).encode("cp437"))
        got = dostest.run_session(files, lines)
    shown = []
    for (command, _), (a, b) in zip(steps, spans):
        out = b"".join(o or b"" for _, o, _ in got[a:b])
        shown.append((command, shown_lines(out)))
    return batches, shown


class Transcripts(unittest.TestCase):
    def check(self, doc):
        found = transcripts(os.path.join(SOURCE, "doc", doc))
        self.assertTrue(found, f"no transcript in {doc}")
        for steps in found:
            with self.subTest(doc=doc, first=steps[0][0]):
                batches, got = run_transcript(steps)
                for text in batches.values():
                    self.assertEqual(text[0], "@ECHO OFF")
                self.assertEqual(got, steps)

    def test_peltrax_txt(self):
        self.check("PELTRAX.TXT")

    def test_nwsim_txt(self):
        self.check("NWSIM.TXT")


def readme_commands():
    """The commands of README.md that run PELTRAX, each with the lines
    it prints and whether more follow."""
    doc = read_lines(os.path.join(SOURCE, "README.md")) + [""]
    commands = []
    block = False
    for line, after in zip(doc, doc[1:]):
        if line.startswith("    $ "):
            commands.append([line[6:], []])
            block = True
        elif block and (line.startswith("    ") or
                        not line and after.startswith("    ")):
            commands[-1][1].append(line[4:])
        else:
            block = False
    return [(command, out[:-1] if out[-1:] == ["..."] else out,
             out[-1:] == ["..."]) for command, out in commands
            if command.startswith(("scripts/run", "build/peltrax"))]


class Readme(unittest.TestCase):
    def test_commands_print_what_it_shows(self):
        commands = readme_commands()
        self.assertGreaterEqual(len(commands), 4)
        env = dict(os.environ, PELTRAX_DOS_DIR=DOS_DIR)
        for command, out, more in commands:
            with self.subTest(command=command):
                run = subprocess.run(
                    ["bash", "-c", re.sub(r"^build/", shlex.quote(BUILD) + "/",
                                          command)],
                    cwd=SOURCE, env=env, capture_output=True)
                printed = run.stdout.replace(b"\r", b"").replace(b"\x07", b"")
                printed = printed.decode("cp437").split("\n")
                self.assertEqual(printed[-1], "")
                printed = printed[:len(out)] if more else printed[:-1]
                self.assertEqual((run.returncode, printed, run.stderr),
                                 (0, out, b""))


if __name__ == "__main__":
    unittest.main()
