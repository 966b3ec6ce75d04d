#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""PELTRAX.COM under real DOS (DOSBox or DOSBox-X, see dostest.py), with
no NetWare shell loaded."""

import os
import subprocess
import sys
import tempfile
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

    @unittest.skipIf(dostest.EMULATOR == "dosbox", "DOSBox 0.74 writes what "
                     "a full disk has no room for into another file's clusters")
    def test_output_lost_on_a_full_disk_leaves_the_errorlevel(self):
        # A floppy image with no cluster free: each redirected file is
        # made, and stays empty.
        with tempfile.TemporaryDirectory() as tmp:
            image, fill = os.path.join(tmp, "full.img"), os.path.join(tmp, "FILL")
            with open(fill, "wb") as f:
                f.write(bytes(2847 * 512))
            for cmd in (["mformat", "-C", "-f", "1440", "-i", image, "::"],
                        ["mcopy", "-i", image, fill, "::"]):
                subprocess.run(cmd, check=True, capture_output=True)
            runs = dostest.on_this_cpu([
                ("!PELTRAX > A:\\USAGE.TXT", None, 0),
                ("!PELTRAX ? F: > A:\\REFUSAL.TXT", None, 1),
            ])
            got = dostest.run_session(
                [os.path.join(DOS_DIR, "PELTRAX.COM")],
                [line for line, _, _ in runs] +
                ["TYPE A:\\USAGE.TXT", "TYPE A:\\REFUSAL.TXT"], floppy=image)
        self.assertEqual(got[:2], runs)
        self.assertEqual([out for _, out, _ in got[2:]], [b"", b""])


if __name__ == "__main__":
    unittest.main()
