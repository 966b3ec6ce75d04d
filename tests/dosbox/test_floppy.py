#!/usr/bin/env python3
"""The release floppy image in real DOS (DOSBox): PELTRAX.COM and
NWSIM.COM run from drive A: as a user would run them."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dosrun  # noqa: E402
from texts import ASSIGNED, INSTALLED, USAGE, depth  # noqa: E402

DIST_DIR = os.environ.get("PELTRAX_DIST_DIR", "build/dist")
IMAGE = os.path.join(DIST_DIR, "peltrax.img")


def session(lines):
    """Runs lines with A: the current drive; C: holds no programs."""
    got = dosrun.run_session([], ["!A:"] + lines, floppy=IMAGE)
    return [(line, out, level) for line, out, level in got[1:]]


class FloppySession(unittest.TestCase):
    def test_usage(self):
        self.assertEqual(session(["PELTRAX"]), [("PELTRAX", USAGE, 0)])

    def test_with_nwsim(self):
        self.assertEqual(session([
            "NWSIM", "PELTRAX F:=SYS:PUBLIC\\UTIL", "PELTRAX ? F:"]), [
            ("NWSIM", INSTALLED, 0),
            ("PELTRAX F:=SYS:PUBLIC\\UTIL", ASSIGNED, 0),
            ("PELTRAX ? F:", depth(0), 0),
        ])


if __name__ == "__main__":
    unittest.main()
