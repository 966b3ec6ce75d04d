#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""The release's SOURCES.ZIP is a source release: unpacked on its own,
with no .git and no npm packages, it configures with the page left out
(and says so, or stops when the page is asked for), builds, passes its tests, makes PELTRAX.COM
and NWSIM.COM byte for byte as the release has them, and its dist target
makes the release again."""

import os
import subprocess
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get("PELTRAX_SOURCE_DIR", os.path.join(HERE, "..", ".."))
DIST_DIR = os.environ.get("PELTRAX_DIST_DIR", os.path.join(SOURCE, "build", "dist"))
JOBS = "-j4"
MISSING = ("the npm package emulators is missing: run scripts/deps, or "
           "configure with -DPELTRAX_WEB=OFF to leave out the page")
LEFT_OUT = ("The browser page is left out: its npm packages are not installed "
            "(scripts/deps installs them)")


def committed():
    """Whether the tree that made the release is its HEAD commit."""
    status = subprocess.run(["git", "-C", SOURCE, "status", "--porcelain",
                             "--untracked-files=no"], check=True,
                            capture_output=True, text=True).stdout
    return status == ""


class SourceRelease(unittest.TestCase):
    def run_in(self, top, *cmd):
        # Nothing of this build's test settings reaches the other one.
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("PELTRAX_") and k != "SOURCE_DATE_EPOCH"}
        return subprocess.run(cmd, cwd=top, env=env, capture_output=True,
                              text=True)

    def check(self, result, what):
        self.assertEqual(result.returncode, 0,
                         f"{what} failed:\n{result.stdout[-4000:]}"
                         f"{result.stderr[-4000:]}")

    def test_unpacked_source_builds_and_makes_the_same_release(self):
        package = os.path.join(DIST_DIR, "PELTRAX.ZIP")
        with zipfile.ZipFile(package) as z:
            sources = z.read("SOURCE/PELTRAX/SOURCES.ZIP")
            released = {n: z.read("BIN/" + n)
                        for n in ("PELTRAX.COM", "NWSIM.COM")}
        with tempfile.TemporaryDirectory() as tmp:
            archive = os.path.join(tmp, "SOURCES.ZIP")
            with open(archive, "wb") as f:
                f.write(sources)
            subprocess.run(["unzip", "-q", archive, "-d", tmp], check=True)
            top = os.path.join(tmp, "peltrax-1.1")

            # Asked for the page, which needs the npm packages, it stops
            # and says what to do; by default it leaves the page out and
            # says so.
            result = self.run_in(top, "cmake", "-S", ".", "-B", "build-page",
                                 "-DPELTRAX_WEB=ON")
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("\n   " + MISSING + "\n", result.stderr)

            result = self.run_in(top, "cmake", "--preset", "default")
            self.check(result, "configuring")
            self.assertIn("\n-- " + LEFT_OUT + "\n", result.stdout)
            self.check(self.run_in(top, "cmake", "--build", "--preset",
                                   "default", JOBS), "the build")
            self.check(self.run_in(top, "ctest", "--preset", "default", JOBS),
                       "its tests")
            # A release made from uncommitted changes has programs that
            # are not those of its SOURCES.ZIP; then only their build is
            # checked.
            clean = committed()
            if clean:
                for name, data in released.items():
                    with open(os.path.join(top, "build", "dos", name),
                              "rb") as f:
                        self.assertEqual(f.read(), data, name)

            self.check(self.run_in(top, "cmake", "--build", "--preset",
                                   "default", "--target", "dist"), "dist")
            again = os.path.join(top, "build", "dist")
            with zipfile.ZipFile(os.path.join(again, "PELTRAX.ZIP")) as z:
                self.assertEqual(z.read("SOURCE/PELTRAX/SOURCES.ZIP"), sources)
            if not clean:
                self.skipTest("the tree has uncommitted changes, so the "
                              "release is not its SOURCES.ZIP's: built and "
                              "tested, not compared")
            for name in ("PELTRAX.ZIP", "peltrax.img"):
                with open(os.path.join(again, name), "rb") as f, \
                        open(os.path.join(DIST_DIR, name), "rb") as g:
                    self.assertEqual(f.read(), g.read(), name)


if __name__ == "__main__":
    unittest.main()
