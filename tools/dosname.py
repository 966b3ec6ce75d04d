#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""The DOS file name, 8.3: one to eight characters, then a dot and one to
three more, or none; each a capital letter, a digit or one of
!#$%&'()@^_`{}~-.

    dosname.py     prints the pattern, for a shell script or a build step
                   to match names with

NAME_83 is the pattern of a whole name (no anchors), written so that
Python's re, JavaScript's RegExp and POSIX extended expressions (bash's
=~) read it alike; is_dos_name(name) tells whether name is one as it
stands.
"""

import re

CHAR = "[A-Z0-9!#$%&'()@^_`{}~-]"
NAME_83 = f"{CHAR}{{1,8}}(\\.{CHAR}{{1,3}})?"


def is_dos_name(name):
    return re.fullmatch(NAME_83, name) is not None


if __name__ == "__main__":
    print(NAME_83)
