#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""Every file of the source says whose it is and under which licence, as
reuse lint checks it (Debian's reuse 1.x, which reads .reuse/dep5): the
files of the source (tree.py's source_files), copied alone, so that no
build folder in the tree is read.  Skipped (status 77) where reuse is not installed.
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
from tree import source_files  # noqa: E402


def main():
    if not shutil.which("reuse"):
        print("reuse is not installed (scripts/deps installs it)")
        return 77
    with tempfile.TemporaryDirectory() as tmp:
        for name in source_files(SOURCE):
            os.makedirs(os.path.join(tmp, os.path.dirname(name)), exist_ok=True)
            shutil.copy2(os.path.join(SOURCE, name), os.path.join(tmp, name))
        run = subprocess.run(["reuse", "--root", tmp, "lint"],
                             capture_output=True, text=True)
    # What it says on standard error, that the copy is no checkout,
    # matters only when it fails.
    print(run.stdout.replace(tmp + "/", "") +
          (run.stderr if run.returncode else ""), end="")
    return 0 if run.returncode == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
