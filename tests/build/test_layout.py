#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""The layout: no two sources of different folders call each other in a
loop, in any build, and the README's layout names every folder.

Who calls whom is read from the objects of the build in
PELTRAX_BUILD_DIR, the host's and the DOS programs', by the symbols each
one defines and the ones it uses (nm, which reads the DOS programs' LTO
objects through the compiler's plugin); an object stands for its source
by the folder it was built in and its file name.  The generated texts
call nothing."""

import os
import re
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
BUILD = os.path.abspath(os.environ.get("PELTRAX_BUILD_DIR",
                                       os.path.join(SOURCE, "build")))
sys.path.insert(0, HERE)
from tree import source_files  # noqa: E402
# dos_library's objects (FOLDER/LIB.obj/FILE.o) and CMake's for the host
# (FOLDER/CMakeFiles/TARGET.dir/FILE.o), FOLDER a top-level folder.
OBJECT = re.compile(r"([^/]+)/(?:[^/]+\.obj|CMakeFiles/[^/]+\.dir)/(.+)\.o")


def objects():
    """The build's objects, each as (folder/file of its source, path)."""
    found = []
    for top, dirs, files in os.walk(BUILD):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(top, name)
            m = OBJECT.fullmatch(os.path.relpath(path, BUILD))
            # What the build made, it has the source of: others are left
            # over from an earlier build, or made from a generated file.
            if m and os.path.isfile(os.path.join(SOURCE, m.group(1),
                                                 m.group(2))):
                found.append((f"{m.group(1)}/{m.group(2)}", path))
    return found


def calls():
    """{source: the sources whose symbols it uses}."""
    defines, uses = {}, {}
    for source, path in objects():
        out = subprocess.run(["nm", path], capture_output=True, text=True,
                             check=True).stdout
        for line in out.splitlines():
            kind, symbol = line.split()[-2:]
            if kind == "U":
                uses.setdefault(source, set()).add(symbol)
            elif kind.isupper() and kind not in "AW":
                defines.setdefault(symbol, set()).add(source)
    return {source: {d for s in symbols for d in defines.get(s, ())} - {source}
            for source, symbols in uses.items()}


def loops(graph):
    """The sets of sources that reach each other (strongly connected
    components of more than one source)."""
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = set()
            while True:
                w = stack.pop()
                on.discard(w)
                part.add(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def folders():
    """The top-level folders of the source tree."""
    return sorted({n.split("/")[0] for n in source_files(SOURCE) if "/" in n})


class Layout(unittest.TestCase):
    def test_no_loop_between_folders(self):
        graph = calls()
        self.assertIn("app/main.cpp", graph.get("host/start.cpp", ()))
        across = [part for part in loops(graph)
                  if len({s.split("/")[0] for s in part}) > 1]
        self.assertEqual(across, [])

    def test_readme_names_every_folder(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        m = re.search(r"^## Layout\n(.*?)(?=^## |\Z)", readme, re.M | re.S)
        self.assertIsNotNone(m, "README.md has no Layout section")
        named = set(re.findall(r"`([^`/]+)/`", m.group(1)))
        self.assertEqual([f for f in folders() if f not in named], [])


if __name__ == "__main__":
    unittest.main()
