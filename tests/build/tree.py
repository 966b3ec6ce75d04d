# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""The files of the source tree, for the tests that read them all."""

import os
import subprocess


def source_files(source):
    """The paths, under source, of the files that git tracks there; in an
    unpacked source release, those its MANIFEST names; in a tree with
    neither (a git archive tree), every file but those of CMake's build
    folders (with a CMakeCache.txt) and of npm's node_modules.  A file
    deleted but not yet committed is left out."""
    if os.path.exists(os.path.join(source, ".git")):
        names = subprocess.run(["git", "-C", source, "ls-files", "-z"],
                               check=True, capture_output=True,
                               text=True).stdout.split("\0")
    elif os.path.exists(os.path.join(source, "MANIFEST")):
        with open(os.path.join(source, "MANIFEST"), encoding="utf-8") as f:
            names = f.read().split("\n")
    else:
        names = []
        for top, dirs, files in os.walk(source):
            dirs[:] = sorted(d for d in dirs if d != "node_modules" and not
                             os.path.exists(os.path.join(top, d, "CMakeCache.txt")))
            names += [os.path.relpath(os.path.join(top, f), source)
                      for f in sorted(files)]
    return [n for n in names if n and os.path.lexists(os.path.join(source, n))]
