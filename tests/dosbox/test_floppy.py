#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""The release floppy image in real DOS (DOSBox or DOSBox-X, see
dostest.py): PELTRAX.COM and NWSIM.COM run from drive A: as a user would
run them."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dostest  # noqa: E402
from texts import ASSIGNED, INSTALLED, USAGE, depth  # noqa: E402

DIST_DIR = os.environ.get("PELTRAX_DIST_DIR", "build/dist")
IMAGE = os.path.join(DIST_DIR, "peltrax.img")


class FloppySession(unittest.TestCase):
    def check(self, expected):
        """Runs the lines of a table with A: the current drive (C: holds
        no programs) and compares the result with the table, as this CPU
        must show it."""
        expected = dostest.on_this_cpu(expected)
        got = dostest.run_session(
            [], ["!A:"] + [line for line, _, _ in expected], floppy=IMAGE)
        self.assertEqual(got[1:], expected)

    def test_usage(self):
        self.check([("PELTRAX", USAGE, 0)])

    def test_with_nwsim(self):
        self.check([
            ("NWSIM", INSTALLED, 0),
            ("PELTRAX F:=SYS:PUBLIC\\UTIL", ASSIGNED, 0),
            ("PELTRAX ? F:", depth(0), 0),
        ])


if __name__ == "__main__":
    unittest.main()
