#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""The release in build/dist: what the DOS package, the floppy image and
the browser page's zip hold, read back with unzip and mtools; that it
has the same bytes in any time zone, and from its own unpacked source;
and how mkdist.py fails. Without PELTRAX_WEB_DIR (a build without the
page) there is no web zip."""

import io
import json
import os
import re
import shutil
import stat
import struct
import subprocess
import tarfile
import sys
import tempfile
import time
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from dosname import is_dos_name  # noqa: E402

SOURCE = os.environ.get("PELTRAX_SOURCE_DIR", os.path.join(HERE, "..", ".."))
DOS_DIR = os.environ.get("PELTRAX_DOS_DIR", os.path.join(SOURCE, "build", "dos"))
DIST_DIR = os.environ.get("PELTRAX_DIST_DIR", os.path.join(SOURCE, "build", "dist"))
WEB_DIR = os.environ.get("PELTRAX_WEB_DIR") or None
MKDIST = os.path.join(SOURCE, "dist", "mkdist.py")
EMULATORS = os.path.join(SOURCE, "node_modules", "emulators")
ZIP = "PELTRAX.ZIP"
VERSION = "1.1"
WEB_ZIP = f"peltrax-{VERSION}-web.zip"
IMAGE = "peltrax.img"
PROGRAMS = ["PELTRAX.COM", "NWSIM.COM"]
DOCS = {"PELTRAX.TXT": "doc/PELTRAX.TXT", "NWSIM.TXT": "doc/NWSIM.TXT",
        "LICENSE.TXT": "LICENSE"}
TARBALL = f"peltrax-{VERSION}.tar.gz"
MADE = [ZIP, IMAGE, TARBALL] + ([WEB_ZIP] if WEB_DIR else [])
# What a source release carries beside its files: their list and its date.
RELEASE_FILES = ["MANIFEST", "SOURCE_DATE_EPOCH"]
DIRTY_WARNING = "mkdist: warning: shipping uncommitted changes: "


def read(path):
    with open(path, "rb") as f:
        return f.read()


def dos_text(path):
    return read(os.path.join(SOURCE, path)).replace(b"\n", b"\r\n")


def run(*cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, **kw).stdout


def git(*args):
    return run("git", "-C", SOURCE, *args)


def mkdist(out, programs, source=SOURCE, env=None, web=None, umask=-1):
    """mkdist.py's run, its warning that it ships a tree with
    uncommitted changes (which the tests allow) left out of stderr."""
    site = ["--web", web] if web else []
    result = subprocess.run([sys.executable, MKDIST, "all", "--source", source,
                             "--version", VERSION, "--out", out, *site,
                             *programs], env=env,
                            umask=umask, capture_output=True, text=True)
    result.stderr = "".join(l for l in result.stderr.splitlines(True)
                            if not l.startswith(DIRTY_WARNING))
    return result


def build_programs():
    return [os.path.join(DOS_DIR, n) for n in PROGRAMS]


def files_in(top):
    """The paths of the files below top, sorted."""
    return sorted(os.path.relpath(os.path.join(d, f), top)
                  for d, _, files in os.walk(top) for f in files)


def is_git_checkout():
    return os.path.exists(os.path.join(SOURCE, ".git"))


def release_time():
    """The time stamp of every file of the release: the HEAD commit's,
    or in a source release the one it carries."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    if is_git_checkout():
        return int(git("log", "-1", "--format=%ct", "HEAD"))
    return int(read(os.path.join(SOURCE, "SOURCE_DATE_EPOCH")))


def release_sources():
    """The files of the source release, {path: (bytes, executable)}:
    HEAD's, or in an unpacked release those its MANIFEST names."""
    if is_git_checkout():
        tree = git("ls-tree", "-r", "-z", "HEAD").decode().strip("\0")
        files = {}
        for entry in tree.split("\0"):
            mode, _, path = entry.split(maxsplit=2)
            path = path.split("\t", 1)[1] if "\t" in path else path
            files[path] = (git("show", "HEAD:" + path), mode == "100755")
        return files
    names = read(os.path.join(SOURCE, "MANIFEST")).decode().split()
    return {n: (read(os.path.join(SOURCE, n)),
                bool(os.stat(os.path.join(SOURCE, n)).st_mode & 0o100))
            for n in names if n not in RELEASE_FILES}


def committed():
    """Whether the source tree is a git checkout's HEAD, as it ships."""
    return is_git_checkout() and not git("status", "--porcelain",
                                         "--untracked-files=no")


def zip_dates(test, package, epoch):
    """Checks that every entry of package, and of each zip in it, is
    dated epoch in UTC: in DOS's terms, and in an extended time stamp
    (UT, its modification time alone) that unzip takes in every zone."""
    stamp = time.gmtime(epoch)
    with zipfile.ZipFile(package) as z:
        for info in z.infolist():
            test.assertEqual(info.date_time, (*stamp[:5], stamp[5] // 2 * 2),
                             info.filename)
            test.assertEqual(info.extra, struct.pack("<HHBl", 0x5455, 5, 1,
                                                     epoch), info.filename)
            if info.filename.endswith(".ZIP"):
                zip_dates(test, io.BytesIO(z.read(info)), epoch)


class Contents(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def assert_dos_names(self, paths):
        for path in paths:
            for part in path.split("/"):
                self.assertTrue(is_dos_name(part), path)

    def unpack(self, package, files):
        """Unzips package, checks that it holds files and their folders,
        each dated as the release and, under a umask of 077, readable by
        all, and returns where it went."""
        folders = {f[:i + 1] for f in files for i, c in enumerate(f) if c == "/"}
        names = run("unzip", "-Z1", package).decode().split()
        self.assertEqual(names, sorted([*files, *folders]))
        zip_dates(self, package, release_time())
        out = os.path.join(self.tmp.name, os.path.basename(package))
        subprocess.run(["unzip", "-q", package, "-d", out], check=True,
                       umask=0o077, env=dict(os.environ, TZ="Asia/Kathmandu"))
        for name in names:
            st = os.stat(os.path.join(out, name))
            self.assertEqual(stat.S_IMODE(st.st_mode),
                             0o755 if name.endswith("/") else 0o644, name)
            if not name.endswith("/"):  # unzip dates a folder as it fills
                self.assertEqual(st.st_mtime, release_time(), name)
        return out

    def test_zip_is_a_dos_package(self):
        package = os.path.join(DIST_DIR, ZIP)
        files = {"APPINFO/PELTRAX.LSM", "SOURCE/PELTRAX/SOURCES.ZIP",
                 "DOC/PELTRAX/README.TXT"}
        files |= {"BIN/" + n for n in PROGRAMS}
        files |= {"DOC/PELTRAX/" + n for n in DOCS}
        self.assert_dos_names(files)
        out = self.unpack(package, files)
        # Only folders of the install target at its top: a package
        # manager puts what it holds there into %DOSDIR% itself.
        self.assertEqual([(n, os.path.isdir(os.path.join(out, n)))
                          for n in sorted(os.listdir(out))],
                         [("APPINFO", True), ("BIN", True), ("DOC", True),
                          ("SOURCE", True)])
        for n in PROGRAMS:
            self.assertEqual(read(os.path.join(out, "BIN", n)),
                             read(os.path.join(DOS_DIR, n)), n)
        for n, src in {**DOCS, "README.TXT": "dist/README.TXT"}.items():
            self.assertEqual(read(os.path.join(out, "DOC", "PELTRAX", n)),
                             dos_text(src), n)

        # Its README lists every file it holds, each said of in one
        # column, and tells how FreeDOS's package managers install it
        # and how to by hand.
        readme = read(os.path.join(out, "DOC", "PELTRAX", "README.TXT")).decode()
        listed = re.findall(r"^    ([A-Z]+\\\S+)( +)\S", readme, re.M)
        self.assertEqual(sorted(p.replace("\\", "/") for p, _ in listed),
                         sorted(files))
        self.assertEqual(len({len(p + gap) for p, gap in listed}), 1)
        for said in ("FDINST INSTALL PELTRAX.ZIP", "FDNPKG INSTALL PELTRAX.ZIP",
                     "%DOSDIR%\\BIN", "long names"):
            self.assertIn(said, readme)

        lsm = read(os.path.join(out, "APPINFO", "PELTRAX.LSM")).decode("ascii")
        self.assertTrue(lsm.endswith("\r\n") and "\n" not in lsm.replace("\r\n", ""))
        lines = lsm.split("\r\n")[:-1]
        self.assertEqual((lines[0], lines[-1]), ("Begin3", "End"))
        # One line to each field, as FreeDOS's LSMs keep them.
        for l in lines[1:-1]:
            self.assertRegex(l, r"^[A-Za-z-]+: +\S")
        fields = dict(re.match(r"([A-Za-z-]+): +(.*)", l).groups()
                      for l in lines[1:-1])
        entered = time.strftime("%Y-%m-%d", time.gmtime(release_time()))
        self.assertEqual(
            {k: fields.get(k) for k in ("Title", "Version", "Entered-date",
                                        "Platforms")},
            {"Title": "PELTRAX", "Version": "1.1", "Entered-date": entered,
             "Platforms": "DOS"})
        for k in ("Description", "Keywords", "Author", "Maintained-by"):
            self.assertTrue(fields.get(k), k)
        self.assertRegex(fields["Copying-policy"], r"^MIT\b.*LICENSE\.TXT")

        # The source archive is the HEAD commit, file for file, with
        # the list of its files and its date; unpacked, its programs and
        # scripts can run, whatever the umask.
        sources = os.path.join(out, "SOURCE", "PELTRAX", "SOURCES.ZIP")
        src = os.path.join(self.tmp.name, "src")
        subprocess.run(["unzip", "-q", sources, "-d", src], check=True,
                       umask=0o077)
        expected = release_sources()
        top = os.path.join(src, "peltrax-1.1")
        found = files_in(top)
        self.assertEqual(os.listdir(src), ["peltrax-1.1"])
        self.assertEqual(found, sorted([*expected, *RELEASE_FILES]))
        for path, (data, _) in expected.items():
            self.assertEqual(read(os.path.join(top, path)), data, path)
        self.assertEqual(read(os.path.join(top, "MANIFEST")).decode(),
                         "".join(n + "\n" for n in found))
        self.assertEqual(read(os.path.join(top, "SOURCE_DATE_EPOCH")),
                         b"%d\n" % release_time())
        for path in found:
            mode = stat.S_IMODE(os.stat(os.path.join(top, path)).st_mode)
            runs = path in expected and expected[path][1]
            self.assertEqual(mode, 0o755 if runs else 0o644, path)
        self.assertIn("scripts/test", [p for p in expected if expected[p][1]])

        # Unpacked, with no .git, it makes the same release again: the
        # same SOURCES.ZIP, and when the tree was committed as it ships,
        # the same package.
        again = os.path.join(self.tmp.name, "again")
        result = mkdist(again, build_programs(), source=top)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        with zipfile.ZipFile(os.path.join(again, ZIP)) as z:
            self.assertEqual(z.read("SOURCE/PELTRAX/SOURCES.ZIP"), read(sources))
        if committed():
            for n in (ZIP, IMAGE):
                self.assertEqual(read(os.path.join(again, n)),
                                 read(os.path.join(DIST_DIR, n)), n)

    def test_tarball_is_the_source_release(self):
        # Member for member the package's SOURCES.ZIP, under the same
        # peltrax-1.1/: name, bytes and mode, dated as the release and
        # owned by root, in a gzip that stores no name or time.
        data = read(os.path.join(DIST_DIR, TARBALL))
        self.assertEqual((data[:4], data[4:8]), (b"\x1f\x8b\x08\x00", bytes(4)))
        sources = run("unzip", "-p", os.path.join(DIST_DIR, ZIP),
                      "SOURCE/PELTRAX/SOURCES.ZIP")
        with zipfile.ZipFile(io.BytesIO(sources)) as z:
            expected = [(i.filename.rstrip("/"), i.is_dir(),
                         stat.S_IMODE(i.external_attr >> 16),
                         None if i.is_dir() else z.read(i))
                        for i in z.infolist()]
        with tarfile.open(fileobj=io.BytesIO(data)) as t:
            members = t.getmembers()
            found = [(m.name, m.isdir(), m.mode,
                      None if m.isdir() else t.extractfile(m).read())
                     for m in members]
        self.assertEqual(found, expected)
        self.assertEqual(expected[0][:2], ("peltrax-1.1", True))
        self.assertEqual({(m.mtime, m.uid, m.gid, m.uname, m.gname)
                          for m in members},
                         {(release_time(), 0, 0, "", "")})

    def test_sources_are_the_same_from_any_path_zone_umask_and_locale(self):
        # A copy of the tree in a path with a space, its source release
        # made there under another time zone, umask and locale.
        copy = os.path.join(self.tmp.name, "a path", "peltrax")
        if is_git_checkout():
            run("git", "clone", "-q", "--no-hardlinks", SOURCE, copy)
        else:
            for name in RELEASE_FILES + list(release_sources()):
                os.makedirs(os.path.dirname(os.path.join(copy, name)),
                            exist_ok=True)
                shutil.copy2(os.path.join(SOURCE, name), os.path.join(copy, name))
        out = os.path.join(self.tmp.name, "out")
        env = dict(os.environ, TZ="Asia/Kathmandu", LC_ALL="C", LANG="C")
        subprocess.run([sys.executable, MKDIST, "sources", "--source", copy,
                        "--version", VERSION, "--out", out], env=env,
                       umask=0o077, check=True)
        self.assertEqual(read(os.path.join(out, TARBALL)),
                         read(os.path.join(DIST_DIR, TARBALL)))
        self.assertEqual(read(os.path.join(out, "SOURCES.ZIP")),
                         run("unzip", "-p", os.path.join(DIST_DIR, ZIP),
                             "SOURCE/PELTRAX/SOURCES.ZIP"))

    @unittest.skipUnless(WEB_DIR, "built without the page")
    def test_web_zip_is_the_site_with_its_licences(self):
        site = files_in(WEB_DIR)
        out = self.unpack(os.path.join(DIST_DIR, WEB_ZIP), site)
        for name in site:
            self.assertEqual(read(os.path.join(out, name)),
                             read(os.path.join(WEB_DIR, name)), name)

        # PELTRAX's source, which the page links, is the DOS package's,
        # and the package and the image it offers are the release's.
        self.assertEqual(read(os.path.join(out, "SOURCES.ZIP")),
                         run("unzip", "-p", os.path.join(DIST_DIR, ZIP),
                             "SOURCE/PELTRAX/SOURCES.ZIP"))
        for name in (ZIP, IMAGE):
            self.assertEqual(read(os.path.join(out, name)),
                             read(os.path.join(DIST_DIR, name)), name)

        # The licences as they come, and a notice of the pinned package,
        # its source and what was changed in it.
        self.assertEqual(read(os.path.join(out, "LICENSE.txt")),
                         read(os.path.join(SOURCE, "LICENSE")))
        self.assertEqual(read(os.path.join(out, "emulators", "LICENSE.txt")),
                         read(os.path.join(EMULATORS, "LICENSE")))
        self.assertIn(b"GNU GENERAL PUBLIC LICENSE\n                       "
                      b"Version 2", read(os.path.join(EMULATORS, "LICENSE")))
        with open(os.path.join(SOURCE, "package-lock.json")) as f:
            pin = json.load(f)["packages"]["node_modules/emulators"]
        notice = " ".join(read(os.path.join(out, "NOTICE.txt")).decode(
            "ascii").split())
        for said in (f"npm package emulators {pin['version']} ",
                     "package's licence is GPL-2.0-only, the GNU General "
                     "Public License, version 2: its package.json says "
                     f"\"{pin['license']}\"",
                     "emulators/LICENSE.txt, its LICENSE file, is the text of "
                     "version 2",
                     "https://github.com/js-dos/emulators,",
                     "https://github.com/js-dos/dosbox.",
                     "Nothing: PELTRAX changed no file of the package.",
                     "MIT license: see LICENSE.txt"):
            self.assertIn(said, notice)

        # The emulator's files as the package has them, each named by its
        # content, as the notice names it.
        for name in ("emulators.js", "wdosbox.js", "wdosbox.wasm"):
            stem, ext = os.path.splitext(name)
            [named] = [n for n in site if re.fullmatch(
                rf"emulators/{re.escape(stem)}\.[0-9a-f]{{8}}{re.escape(ext)}", n)]
            self.assertEqual(read(os.path.join(out, named)),
                             read(os.path.join(EMULATORS, "dist", name)), name)
            self.assertIn(f"{named} (the package's dist/{name}, unchanged)", notice)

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
        docs = {**DOCS, "README.TXT": "dist/README.TXT"}
        expected = PROGRAMS + list(docs)
        self.assertEqual(sorted(listed), sorted("::/" + n for n in expected))
        self.assert_dos_names(n[3:] for n in listed)
        out = self.tmp.name
        for n in expected:
            run("mcopy", "-n", "-i", image, "::" + n, os.path.join(out, n))
        for n in PROGRAMS:
            self.assertEqual(read(os.path.join(out, n)),
                             read(os.path.join(DOS_DIR, n)), n)
        for n, src in docs.items():
            self.assertEqual(read(os.path.join(out, n)), dos_text(src), n)

    def test_documentation_is_plain_text_for_dos(self):
        for src in DOCS.values():
            text = read(os.path.join(SOURCE, src))
            self.assertTrue(text.endswith(b"\n"), src)
            for number, line in enumerate(text.split(b"\n")[:-1], 1):
                where = f"{src}:{number}"
                self.assertRegex(line, rb"^[ -~]*$", where)  # ASCII, no CR
                self.assertLessEqual(len(line), 80, where)
        # Besides the maintainers' documents (*.md), which stay in the
        # source, doc/ holds what DOS users get.
        self.assertEqual(sorted(n for n in os.listdir(os.path.join(SOURCE, "doc"))
                                if not n.endswith(".md")),
                         sorted(n for n in DOCS if n != "LICENSE.TXT"))

    def test_same_commit_programs_and_site_make_the_same_bytes(self):
        # Copies of the programs and the site with other times and the
        # modes a umask of 077 gives, zipped under that umask.
        copies = os.path.join(self.tmp.name, "copies")
        os.mkdir(copies)
        site = None
        if WEB_DIR:
            site = os.path.join(copies, "web")
            shutil.copytree(WEB_DIR, site)
        programs = [shutil.copy(p, copies) for p in build_programs()]
        for d, _, files in os.walk(copies):
            for f in files:
                path = os.path.join(d, f)
                os.chmod(path, 0o600)
                os.utime(path, (1234567890, 1234567890))
        out = os.path.join(self.tmp.name, "out")
        result = mkdist(out, programs, web=site, umask=0o077)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.listdir(out)), sorted(MADE))
        for n in MADE:
            self.assertEqual(read(os.path.join(out, n)),
                             read(os.path.join(DIST_DIR, n)), n)

    def test_every_time_zone_makes_the_same_bytes(self):
        for tz in ("Asia/Tokyo", "America/New_York"):
            with self.subTest(tz):
                out = os.path.join(self.tmp.name, tz.replace("/", "-"))
                result = mkdist(out, build_programs(),
                                env=dict(os.environ, TZ=tz), web=WEB_DIR)
                self.assertEqual(result.returncode, 0, result.stderr)
                for n in MADE:
                    self.assertEqual(read(os.path.join(out, n)),
                                     read(os.path.join(DIST_DIR, n)), n)

    def test_source_date_epoch_dates_every_entry(self):
        epoch = 1700000000  # 2023-11-14 22:13:20 UTC
        out = os.path.join(self.tmp.name, "out")
        env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch), TZ="Asia/Tokyo")
        result = mkdist(out, build_programs(), env=env, web=WEB_DIR)
        self.assertEqual(result.returncode, 0, result.stderr)
        for n in MADE:
            if n.endswith(".zip") or n.endswith(".ZIP"):
                zip_dates(self, os.path.join(out, n), epoch)
        listed = run("mdir", "-i", os.path.join(out, IMAGE), "::",
                     env=dict(os.environ, TZ="UTC")).decode()
        self.assertIn(" 2023-11-14  22:13 ", listed)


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
                 None,
                 f"mkdist: cannot read {missing}: No such file or directory\n"),
                ("no checkout", build_programs(), copy, None, None,
                 f"mkdist: {copy} is neither a git checkout with a commit "
                 "nor a source release (with MANIFEST and SOURCE_DATE_EPOCH): "
                 "the source archive is made from one of them\n"),
                ("no site", build_programs(), SOURCE, None, copy,
                 f"mkdist: {copy} holds no index.html: not the built page\n"),
                ("no mtools", build_programs(), SOURCE, no_mtools, WEB_DIR,
                 "mkdist: mformat is not installed\n"),
            ]
            for name, programs, source, env, web, message in cases:
                with self.subTest(name):
                    out = os.path.join(tmp, "out-" + name.replace(" ", "-"))
                    os.mkdir(out)
                    with open(os.path.join(out, ZIP), "wb") as f:
                        f.write(b"an earlier release")
                    result = mkdist(out, programs, source, env, web)
                    self.assertEqual((result.returncode, result.stdout,
                                      result.stderr), (1, "", message))
                    self.assertEqual(os.listdir(out), [ZIP])
                    self.assertEqual(read(os.path.join(out, ZIP)),
                                     b"an earlier release")

    @unittest.skipUnless(is_git_checkout(), "a source release has no git")
    def test_uncommitted_changes_are_refused_unless_asked(self):
        with tempfile.TemporaryDirectory() as tmp:
            clone = os.path.join(tmp, "clone")
            run("git", "clone", "-q", "--no-hardlinks", SOURCE, clone)
            with open(os.path.join(clone, "doc", "PELTRAX.TXT"), "a") as f:
                f.write("A line not committed.\n")
            with open(os.path.join(clone, "doc", "NEW.TXT"), "w") as f:
                f.write("A new file.\n")
            os.remove(os.path.join(clone, "dist", "README.TXT"))
            changed = "dist/README.TXT, doc/PELTRAX.TXT, doc/NEW.TXT"
            env = {k: v for k, v in os.environ.items()
                   if k != "PELTRAX_DIST_DIRTY"}
            out = os.path.join(tmp, "out")
            result = subprocess.run(
                [sys.executable, MKDIST, "all", "--source", clone, "--version",
                 VERSION, "--out", out, *build_programs()], env=env,
                capture_output=True, text=True)
            self.assertEqual(
                (result.returncode, result.stdout, result.stderr),
                (1, "", "mkdist: uncommitted changes to what the release "
                 f"ships: {changed} (commit them, or set PELTRAX_DIST_DIRTY=1 "
                 "to ship the working tree beside a SOURCES.ZIP of HEAD)\n"))
            self.assertFalse(os.path.exists(out))
            # Asked for, it ships them and says so; dist/README.TXT is
            # put back, as the package needs it.
            run("git", "-C", clone, "checkout", "dist/README.TXT")
            for asked, extra in (({"PELTRAX_DIST_DIRTY": "1"}, []),
                                 ({}, ["--allow-dirty"])):
                result = subprocess.run(
                    [sys.executable, MKDIST, "all", "--source", clone,
                     "--version", VERSION, "--out", out, *extra,
                     *build_programs()],
                    env=dict(env, **asked),
                    capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, DIRTY_WARNING +
                                 "doc/PELTRAX.TXT, doc/NEW.TXT\n")
                with zipfile.ZipFile(os.path.join(out, ZIP)) as z:
                    self.assertIn("DOC/PELTRAX/NEW.TXT", z.namelist())


if __name__ == "__main__":
    unittest.main()
