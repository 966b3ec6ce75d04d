#!/usr/bin/env python3
"""PELTRAX.COM under real DOS (DOSBox or DOSBox-X, see dostest.py), with
no NetWare shell loaded."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dostest  # noqa: E402
from texts import REFUSAL, USAGE  # noqa: E402

DOS_DIR = os.environ.get("PELTRAX_DOS_DIR", "build/dos")


class PeltraxWithoutShell(unittest.TestCase):
    def test_usage_and_refusal(self):
        expected = dostest.on_this_cpu([
            ("PELTRAX", USAGE, 0),
            ('PELTRAX "" ""', USAGE, 0),
            ("PELTRAX F:=SYS:PUBLIC", REFUSAL, 1),
            ("PELTRAX -DEL x", REFUSAL, 1),
            ("PELTRAX ? F:", REFUSAL, 1),
            # DOS goes on as before: a built-in, and the program again.
            ("ECHO done", b"done\r\n", 1),
            ("PELTRAX", USAGE, 0),
        ])
        got = dostest.run_session(
            [os.path.join(DOS_DIR, "PELTRAX.COM")],
            [line for line, _, _ in expected])
        self.assertEqual(got, expected)


if __name__ == "__main__":
    unittest.main()
