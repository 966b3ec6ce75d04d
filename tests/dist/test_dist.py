#!/usr/bin/env python3
"""The DOS release in build/dist: what the package zip and the floppy
image hold, read back with unzip and mtools, and how mkdist.py fails."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get("PELTRAX_SOURCE_DIR", os.path.join(HERE, "..", ".."))
DOS_DIR = os.environ.get("PELTRAX_DOS_DIR", os.path.join(SOURCE, "build", "dos"))
DIST_DIR = os.environ.get("PELTRAX_DIST_DIR", os.path.join(SOURCE, "build", "dist"))
MKDIST = os.path.join(SOURCE, "dist", "mkdist.py")
ZIP = "peltrax-1.1-dos.zip"
IMAGE = "peltrax.img"
PROGRAMS = ["PELTRAX.COM", "NWSIM.COM"]
DOCS = {"PELTRAX.TXT": "doc/PELTRAX.TXT", "NWSIM.TXT": "doc/NWSIM.TXT",
        "LICENSE.TXT": "LICENSE"}
NAME_83 = re.compile(r"[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def dos_text(path):
    return read(os.path.join(SOURCE, path)).replace(b"\n", b"\r\n")


def run(*cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, **kw).stdout


def git(*args):
    return run("git", "-C", SOURCE, *args)


def mkdist(out, programs, source=SOURCE, env=None):
    return subprocess.run([sys.executable, MKDIST, "--source", source,
                           "--out", out, *programs], env=env,
                          capture_output=True, text=True)


def build_programs():
    return [os.path.join(DOS_DIR, n) for n in PROGRAMS]


class Contents(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def assert_dos_names(self, paths):
        for path in paths:
            for part in path.split("/"):
                self.assertRegex(part, NAME_83, path)

    def test_zip_is_a_dos_package(self):
        package = os.path.join(DIST_DIR, ZIP)
        names = run("unzip", "-Z1", package).decode().split()
        expected = {"APPINFO/PELTRAX.LSM", "SOURCE/PELTRAX/SOURCES.ZIP"}
        expected |= {"BIN/" + n for n in PROGRAMS}
        expected |= {"DOC/PELTRAX/" + n for n in DOCS}
        self.assertEqual(names, sorted(expected))
        self.assert_dos_names(names)

        out = os.path.join(self.tmp.name, "x")
        run("unzip", "-q", package, "-d", out)
        for n in PROGRAMS:
            self.assertEqual(read(os.path.join(out, "BIN", n)),
                             read(os.path.join(DOS_DIR, n)), n)
        for n, src in DOCS.items():
            self.assertEqual(read(os.path.join(out, "DOC", "PELTRAX", n)),
                             dos_text(src), n)

        lsm = read(os.path.join(out, "APPINFO", "PELTRAX.LSM")).decode("ascii")
        self.assertTrue(lsm.endswith("\r\n") and "\n" not in lsm.replace("\r\n", ""))
        lines = lsm.split("\r\n")[:-1]
        self.assertEqual((lines[0], lines[-1]), ("Begin3", "End"))
        fields = dict(re.match(r"([A-Za-z-]+):\s*(.*)", l).groups()
                      for l in lines[1:-1] if not l.startswith(" "))
        commit = int(git("log", "-1", "--format=%ct", "HEAD"))
        entered = time.strftime("%Y-%m-%d", time.gmtime(
            int(os.environ.get("SOURCE_DATE_EPOCH") or commit)))
        self.assertEqual(
            {k: fields.get(k) for k in ("Title", "Version", "Entered-date",
                                        "Platforms")},
            {"Title": "PELTRAX", "Version": "1.1", "Entered-date": entered,
             "Platforms": "DOS"})
        for k in ("Description", "Keywords", "Author", "Maintained-by"):
            self.assertTrue(fields.get(k), k)
        self.assertRegex(fields["Copying-policy"], r"^MIT\b.*LICENSE\.TXT")

        # The source archive is the HEAD commit, file for file.
        sources = os.path.join(out, "SOURCE", "PELTRAX", "SOURCES.ZIP")
        src = os.path.join(self.tmp.name, "src")
        run("unzip", "-q", sources, "-d", src)
        tracked = git("ls-tree", "-r", "--name-only", "-z", "HEAD").decode()
        tracked = sorted(tracked.strip("\0").split("\0"))
        top = os.path.join(src, "peltrax-1.1")
        found = sorted(os.path.relpath(os.path.join(d, f), top)
                       for d, _, files in os.walk(top) for f in files)
        self.assertEqual(os.listdir(src), ["peltrax-1.1"])
        self.assertEqual(found, tracked)
        for path in tracked:
            self.assertEqual(read(os.path.join(top, path)),
                             git("show", "HEAD:" + path), path)

    def test_floppy_image_holds_programs_and_documentation(self):
        image = os.path.join(DIST_DIR, IMAGE)
        self.assertEqual(os.path.getsize(image), 1474560)
        info = run("minfo", "-i", image, "::").decode()
        for line in ("sector size: 512 bytes", "small size: 2880 sectors",
                     "media descriptor byte: 0xf0", "sectors per track: 18"):
            self.assertIn(line + "\n", info)
        label = run("mlabel", "-s", "-i", image, "::").decode().split()
        self.assertEqual(label[-1], "PELTRAX")
        listed = run("mdir", "-/", "-b", "-i", image, "::").decode().split()
        expected = PROGRAMS + list(DOCS)
        self.assertEqual(sorted(listed), sorted("::/" + n for n in expected))
        self.assert_dos_names(n[3:] for n in listed)
        out = self.tmp.name
        for n in expected:
            run("mcopy", "-n", "-i", image, "::" + n, os.path.join(out, n))
        for n in PROGRAMS:
            self.assertEqual(read(os.path.join(out, n)),
                             read(os.path.join(DOS_DIR, n)), n)
        for n, src in DOCS.items():
            self.assertEqual(read(os.path.join(out, n)), dos_text(src), n)

    def test_documentation_is_plain_text_for_dos(self):
        for src in DOCS.values():
            text = read(os.path.join(SOURCE, src))
            self.assertTrue(text.endswith(b"\n"), src)
            for number, line in enumerate(text.split(b"\n")[:-1], 1):
                where = f"{src}:{number}"
                self.assertRegex(line, rb"^[ -~]*$", where)  # ASCII, no CR
                self.assertLessEqual(len(line), 80, where)
        self.assertEqual(sorted(os.listdir(os.path.join(SOURCE, "doc"))),
                         sorted(n for n in DOCS if n != "LICENSE.TXT"))

    def test_same_commit_and_programs_make_the_same_bytes(self):
        result = mkdist(self.tmp.name, build_programs())
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.listdir(self.tmp.name)), sorted([ZIP, IMAGE]))
        for n in (ZIP, IMAGE):
            self.assertEqual(read(os.path.join(self.tmp.name, n)),
                             read(os.path.join(DIST_DIR, n)), n)


class Failures(unittest.TestCase):
    """A failed run says why and leaves the output directory as it was."""

    def test_failure_leaves_the_output_as_it_was(self):
        with tempfile.TemporaryDirectory() as tmp:
            # A source tree that is no git checkout.
            copy = os.path.join(tmp, "copy")
            for d in ("doc", "dist"):
                shutil.copytree(os.path.join(SOURCE, d), os.path.join(copy, d))
            shutil.copy(os.path.join(SOURCE, "LICENSE"), copy)
            # A PATH with git but without mtools, which are needed last.
            bin_dir = os.path.join(tmp, "bin")
            os.mkdir(bin_dir)
            os.symlink(shutil.which("git"), os.path.join(bin_dir, "git"))
            no_mtools = dict(os.environ, PATH=bin_dir)
            missing = os.path.join(tmp, "NWSIM.COM")
            cases = [
                ("no program", build_programs()[:1] + [missing], SOURCE, None,
                 f"mkdist: cannot read {missing}: No such file or directory\n"),
                ("no checkout", build_programs(), copy, None,
                 f"mkdist: {copy} is not a git checkout with a commit; "
                 "the source archive is made from its HEAD\n"),
                ("no mtools", build_programs(), SOURCE, no_mtools,
                 "mkdist: mformat is not installed\n"),
            ]
            for name, programs, source, env, message in cases:
                with self.subTest(name):
                    out = os.path.join(tmp, "out-" + name.replace(" ", "-"))
                    os.mkdir(out)
                    with open(os.path.join(out, ZIP), "wb") as f:
                        f.write(b"an earlier release")
                    result = mkdist(out, programs, source, env)
                    self.assertEqual((result.returncode, result.stdout,
                                      result.stderr), (1, "", message))
                    self.assertEqual(os.listdir(out), [ZIP])
                    self.assertEqual(read(os.path.join(out, ZIP)),
                                     b"an earlier release")


if __name__ == "__main__":
    unittest.main()
