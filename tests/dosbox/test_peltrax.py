#!/usr/bin/env python3
"""PELTRAX.COM under real DOS (DOSBox), with no NetWare shell loaded."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dosrun  # noqa: E402
from texts import REFUSAL, USAGE  # noqa: E402

DOS_DIR = os.environ.get("PELTRAX_DOS_DIR", "build/dos")


class PeltraxWithoutShell(unittest.TestCase):
    def test_usage_and_refusal(self):
        lines = ["PELTRAX", 'PELTRAX "" ""', "PELTRAX F:=SYS:PUBLIC",
                 "PELTRAX -DEL x", "PELTRAX ? F:"]
        want = [(USAGE, 0), (USAGE, 0), (REFUSAL, 1), (REFUSAL, 1),
                (REFUSAL, 1)]
        got = dosrun.run_session(
            [os.path.join(DOS_DIR, "PELTRAX.COM")], lines)
        self.assertEqual([(out, level) for _, out, level in got], want)


if __name__ == "__main__":
    unittest.main()
