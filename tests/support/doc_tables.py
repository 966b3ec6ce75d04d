# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""The tables of the DOS manuals, read once for every test that checks
them against the programs: the Python tests import this module, the C++
tests get its rows through the header cxx.py writes.

A table starts with a header line, which names its columns, over a rule
of dashes that gives where they start, and ends at the same rule again.
A row starts at a line with a Level and goes on in the lines below
without one.

In a message a placeholder word stands for what a run fills in. Each
word has one meaning, in both manuals, and each table takes the words
its manual defines for it (WORDS below):
    n      a number in decimal
    nn     an error code of the shell in hex, without leading zeros;
           a Level of nn is that code
    n.nn   a shell version: major, a dot and minor with at least two
           digits
    path   the path given, any text
    arg    the argument given, any text but none
A pattern is a regular expression that Python's re and C++'s
std::regex (ECMAScript) read alike; nn is its only group.
"""

import os
import re

DOC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                   "doc")
PELTRAX_TXT = os.path.join(DOC, "PELTRAX.TXT")
NWSIM_TXT = os.path.join(DOC, "NWSIM.TXT")

WORDS = {
    "n": "[0-9]+",
    "nn": "(0|[1-9A-F][0-9A-F]*)",
    "n.nn": "[0-9]+\\.[0-9]{2,}",
    "path": ".*",
    "arg": ".+",
}
_WORD = re.compile(r"n\.nn|[A-Za-z]+|.")
_SPECIAL = set("^$\\.*+?()[]{}|")


class DocTableError(Exception):
    """A table that is not laid out as this module reads tables."""


def table(path, header):
    """The rows of the table in the manual at path whose header line
    starts with header: for each, a dict from each column's name to its
    lines, the Level's stripped."""
    with open(path, encoding="ascii") as f:
        doc = f.read().splitlines()
    where = f"{os.path.basename(path)}, table {header.strip()!r}"
    start = next((i for i, line in enumerate(doc)
                  if line.startswith(header)), None)
    if start is None or start + 1 == len(doc):
        raise DocTableError(f"{where}: not found")
    rule = doc[start + 1]
    if rule not in doc[start + 2:]:
        raise DocTableError(f"{where}: not closed by its rule")
    edges = [0] + [m.start() + 1 for m in re.finditer(" -", rule)] + [None]
    names = [doc[start][a:b].strip() for a, b in zip(edges, edges[1:])]
    if "Level" not in names:
        raise DocTableError(f"{where}: no Level column")
    rows = []
    for line in doc[start + 2:doc.index(rule, start + 2)]:
        cells = {n: line[a:b].rstrip() for n, a, b in
                 zip(names, edges, edges[1:])}
        if cells["Level"].strip():
            rows.append({n: [] for n in names})
        elif not rows:
            raise DocTableError(f"{where}: a line before the first Level")
        for n, text in cells.items():
            if text.strip():
                rows[-1][n].append(text.strip() if n == "Level" else text)
    return rows


def cell(row, column):
    """The lines of a row's column, which must have some."""
    if not row[column]:
        raise DocTableError(f"row {row['Level'][0]}: nothing in {column}")
    return row[column]


def level(row):
    """A row's ERRORLEVEL, or None for nn: the code its message shows."""
    if row["Level"] == ["nn"]:
        return None
    if len(row["Level"]) != 1 or not row["Level"][0].isdigit():
        raise DocTableError(f"not a Level: {' '.join(row['Level'])}")
    return int(row["Level"][0])


def pattern(line, words):
    """A line of a message as a pattern, with the placeholder words
    given standing for what they mean."""
    return "".join(WORDS[w] if w in words else
                   "".join("\\" + c if c in _SPECIAL else c for c in w)
                   for w in _WORD.findall(line))


def regex(line, words):
    """pattern(), compiled."""
    return re.compile(pattern(line, words))


# PELTRAX.TXT's table of messages and ERRORLEVELs: each row's level and
# its message, a line for each line PELTRAX prints.
PELTRAX_WORDS = ("n", "nn", "path")


def peltrax_messages():
    return [(level(r), cell(r, "Message"))
            for r in table(PELTRAX_TXT, "Level  Message")]


# NWSIM.TXT's table of what NWSIM answers each request on each kind of
# drive: each row's command, level and the lines PELTRAX shows, as they
# are, with no placeholder.
def nwsim_answers():
    return [(cell(r, "Command")[0], level(r), cell(r, "PELTRAX says"))
            for r in table(NWSIM_TXT, "Drive  ")]


# NWSIM.TXT's table of messages and ERRORLEVELs: each row's level and
# its message, which is one line on the screen; one too long for its
# column goes on below.
NWSIM_WORDS = ("arg", "n.nn")


def nwsim_messages():
    return [(level(r), " ".join(t.strip() for t in cell(r, "Message")))
            for r in table(NWSIM_TXT, "Level  Message")]
