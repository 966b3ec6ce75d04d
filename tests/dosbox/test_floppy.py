#!/usr/bin/env python3
"""The release floppy image in real DOS (DOSBox): PELTRAX.COM and
NWSIM.COM run from drive A: as a user would run them."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dosrun  # noqa: E402

DIST_DIR = os.environ.get("PELTRAX_DIST_DIR", "build/dist")
IMAGE = os.path.join(DIST_DIR, "peltrax.img")

USAGE = (b"PELTRAX V1.1\r\n"
         b"Usage : PELTRAX D:[=PATH]\r\n"
         b" or   : PELTRAX [D:=]PATH\r\n"
         b" or   : PELTRAX -DEL [D:]\r\n"
         b" or   : PELTRAX ? [D:]")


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
            ("NWSIM", b"NWSIM installed: NetWare shell 3.26\r\n", 0),
            ("PELTRAX F:=SYS:PUBLIC\\UTIL", b"Assign root successfull\r\n", 0),
            ("PELTRAX ? F:", b"You are 0 level(s) below the assigned root", 0),
        ])


if __name__ == "__main__":
    unittest.main()
