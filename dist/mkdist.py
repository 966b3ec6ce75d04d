#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""Makes the release of PELTRAX from the built programs and the built
browser page, one step at a time, as the build runs them:

    mkdist.py sources --source DIR --version V --out DIR
    mkdist.py package --source DIR --version V --out DIR --sources ZIP PROGRAM...
    mkdist.py release --source DIR --version V --out DIR [--web SITE] [--allow-dirty]
    mkdist.py date --source DIR

or all of it at once, as the tests of the release do:

    mkdist.py all --source DIR --version V --out DIR [--web SITE] [--allow-dirty]
              PROGRAM...

- sources writes the source release into --out: SOURCES.ZIP, the files
  of the source tree's HEAD commit (git archive), with MANIFEST, the
  list of them, and SOURCE_DATE_EPOCH, the release's time stamp, under
  peltrax-VERSION/; and peltrax-VERSION.tar.gz, the same files as a
  tarball, for distributions.  A file that holds those bytes already is
  left as it is, so that what depends on it is not made again.
- package writes into --out PELTRAX.ZIP, a DOS package, which holds only
  folders of the install target at its top: APPINFO\\PELTRAX.LSM,
  BIN\\<each PROGRAM>, DOC\\PELTRAX\\ with dist\\README.TXT, the doc\\*.TXT
  files of the source tree and its LICENSE as LICENSE.TXT, and
  SOURCE\\PELTRAX\\SOURCES.ZIP (ZIP, which dates them all); and
  peltrax.img, a 1.44 MB FAT12 floppy image with the programs, the
  documentation, README.TXT and LICENSE.TXT in its root
  directory.  The page takes
  both as they are.
- release, the dist target's step, completes the release whose
  PELTRAX.ZIP and peltrax.img are in --out: the checkout is checked (see
  below), the tarball of the package's SOURCES.ZIP is written beside
  them, and with --web peltrax-VERSION-web.zip: every file of the SITE
  folder (the built browser page), under its path there, which must
  offer the release's own downloads (page_downloads: SOURCES.ZIP,
  PELTRAX.ZIP, the image, the README and the changes).
- date prints the release's date (YYYY-MM-DD, in UTC, as the LSM has
  it), for the manual page.
- all makes sources, package and release in one run, into --out.

VERSION is the project's, which the build passes as --version; it is
written into dist/PELTRAX.LSM in place of @VERSION@, as the release's
date in place of @DATE@.  In the DOS package and on the floppy, text
files get CR LF line ends and every name is an upper-case 8.3 name.
All time stamps, those inside SOURCES.ZIP too, are SOURCE_DATE_EPOCH
when set, else the time of the HEAD commit, and every zip entry carries
it in UTC (an extended time stamp beside DOS's date), so that it
unpacks with the same times in every time zone.  Every entry, the
tarball's too, is readable by all (files 0644, programs and scripts of
the source 0755, folders 0755) whatever the mode and time of the file
it came from, so the same commit, programs and site give the same
bytes in any time zone, under any umask and locale, from any path.

A source tree that is a source release, unpacked, with no .git, makes
the same release: its SOURCES.ZIP from the files its MANIFEST names, its
time stamps from its SOURCE_DATE_EPOCH file (unless the variable is
set).  A tree that is neither (a git archive tree) has no list of its
files, and so no release; its date is that of the CHANGELOG's newest
entry.  A git checkout with uncommitted changes to what the release
ships (tracked files, or new files in doc/ or dist/) is refused, the
changed files named, unless --allow-dirty is given or PELTRAX_DIST_DIRTY
is set to 1: then they are named as a warning, and the programs and the
documentation come from the working tree, SOURCES.ZIP from HEAD.
All files are written under temporary names and renamed when complete:
on failure the output directory holds what it held before.
"""

import argparse
import calendar
import gzip
import io
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tarfile
import tempfile
import time
import zipfile

NAME = "PELTRAX"
PACKAGE = NAME + ".ZIP"
SOURCES = "SOURCES.ZIP"
IMAGE = "peltrax.img"
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from dosname import is_dos_name  # noqa: E402


class DistError(Exception):
    pass


def dos_name(name):
    if not is_dos_name(name):
        raise DistError(f"not an upper-case 8.3 name: {name!r}")
    return name


def dos_text(path):
    """The file's text with CR LF line ends; it must be ASCII with LF ends."""
    with open(path, "rb") as f:
        data = f.read()
    if b"\r" in data or not data.endswith(b"\n"):
        raise DistError(f"{path}: not a text file with LF line ends")
    if any(b > 0x7E or (b < 0x20 and b not in b"\t\n") for b in data):
        raise DistError(f"{path}: not plain ASCII text")
    return data.replace(b"\n", b"\r\n")


def read_file(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        raise DistError(f"cannot read {path}: {e.strerror}") from None


def run(cmd, **kw):
    try:
        return subprocess.run(cmd, check=True, capture_output=True, **kw).stdout
    except FileNotFoundError:
        raise DistError(f"{cmd[0]} is not installed") from None
    except subprocess.CalledProcessError as e:
        detail = e.stderr.decode(errors="replace").strip()
        raise DistError(f"{' '.join(cmd)} failed" +
                        (f": {detail}" if detail else "")) from None


MANIFEST = "MANIFEST"
EPOCH_FILE = "SOURCE_DATE_EPOCH"


def is_git_top(source):
    """Whether source is the top of a git checkout with a commit."""
    try:
        top = run(["git", "-C", source, "rev-parse", "--show-toplevel"])
        run(["git", "-C", source, "rev-parse", "--verify", "-q", "HEAD^{commit}"])
    except DistError:
        return False
    return os.path.realpath(top.decode().strip()) == os.path.realpath(source)


def git_sources(source):
    """The files of a git checkout's HEAD commit, as
    {path: (bytes, executable)}, read from git archive's tar."""
    tar = run(["git", "-C", source, "archive", "--format=tar", "HEAD"])
    files = {}
    with tarfile.open(fileobj=io.BytesIO(tar)) as t:
        for m in t:
            if m.issym() or m.islnk():
                raise DistError(f"{m.name}: a link, which a DOS zip cannot hold")
            if m.isfile():
                files[m.name] = (t.extractfile(m).read(), bool(m.mode & 0o111))
    return files


def dirty_paths(source):
    """What git status shows changed in the tracked files, and the new
    files in doc/ and dist/, whose *.TXT and LSM the release reads."""
    tracked = run(["git", "-C", source, "status", "--porcelain=v1", "-z",
                   "--untracked-files=no"])
    new = run(["git", "-C", source, "status", "--porcelain=v1", "-z",
               "--untracked-files=all", "--", "doc", "dist"])
    paths = []
    records = iter((tracked + new).decode().split("\0"))
    for record in records:
        if len(record) < 4:
            continue
        if "R" in record[:2] or "C" in record[:2]:
            next(records, None)  # the path it was renamed or copied from
        if record[3:] not in paths:
            paths.append(record[3:])
    return paths


def no_sources(source):
    return DistError(f"{source} is neither a git checkout with a commit nor "
                     f"a source release (with {MANIFEST} and {EPOCH_FILE}): "
                     "the source archive is made from one of them")


def release_sources(source):
    """The files that an unpacked source release's MANIFEST names, as
    they are."""
    try:
        names = read_file(os.path.join(source, MANIFEST)).decode().split("\n")
    except DistError:
        raise no_sources(source) from None
    files = {}
    for name in filter(None, names):
        if name in (MANIFEST, EPOCH_FILE):
            continue
        path = os.path.join(source, name)
        files[name] = (read_file(path), bool(os.stat(path).st_mode & 0o100))
    return files


# The CHANGELOG's entries start with the version and its date.
_CHANGELOG_ENTRY = re.compile(r"^\S+ \((\d{4}-\d\d-\d\d)\)\n-+\n", re.M)


def changelog_epoch(source):
    """Midnight UTC of the date of the CHANGELOG's newest entry."""
    path = os.path.join(source, "CHANGELOG")
    m = _CHANGELOG_ENTRY.search(read_file(path).decode("utf-8"))
    if not m:
        raise DistError(f"{path}: no entry dated as VERSION (YYYY-MM-DD)")
    return calendar.timegm(time.strptime(m.group(1), "%Y-%m-%d"))


def release_epoch(source, tree_date=False):
    """The release's time stamp: SOURCE_DATE_EPOCH when set, else the
    time of a git checkout's HEAD commit, else the one that an unpacked
    source release carries; with tree_date, in a tree that is neither,
    the date of its CHANGELOG's newest entry."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    if is_git_top(source):
        return int(run(["git", "-C", source, "log", "-1", "--format=%ct",
                        "HEAD"]))
    try:
        return int(read_file(os.path.join(source, EPOCH_FILE)))
    except (DistError, ValueError):
        if tree_date and not os.path.exists(os.path.join(source, EPOCH_FILE)):
            return changelog_epoch(source)
        raise no_sources(source) from None


def release_date(epoch):
    """The date of the time stamp epoch, in UTC, as YYYY-MM-DD."""
    return time.strftime("%Y-%m-%d", time.gmtime(epoch))


def source_zip(files, epoch, prefix):
    """SOURCES.ZIP: files, a {path: (bytes, executable)} dict, with the
    MANIFEST that names them and the SOURCE_DATE_EPOCH that dates them,
    under prefix."""
    files = dict(files)
    names = sorted([*files, MANIFEST, EPOCH_FILE])
    files[MANIFEST] = ("".join(n + "\n" for n in names).encode(), False)
    files[EPOCH_FILE] = (f"{epoch}\n".encode(), False)
    entries = {prefix + n: data for n, (data, _) in files.items()}
    executables = {prefix + n for n, (_, x) in files.items() if x}
    buf = io.BytesIO()
    write_zip(buf, entries, epoch, executables)
    return buf.getvalue()


def lsm(template, version, epoch):
    text = dos_text(template).decode("ascii")
    if "@VERSION@" not in text or "@DATE@" not in text:
        raise DistError(f"{template}: no @VERSION@ or no @DATE@")
    text = text.replace("@VERSION@", version).replace("@DATE@",
                                                      release_date(epoch))
    return text.encode("ascii")


def write_zip(path, entries, epoch, executables=()):
    """A zip of entries, a {name: bytes} dict, and of the folders they
    are in, in the order of their names, each dated epoch in UTC: the
    files with mode 0644 (0755 those named in executables) and the
    folders with 0755, which unzip gives them on Unix whatever the umask
    (DOS takes them as plain files and folders)."""
    stamp = time.gmtime(max(epoch, 315532800))[:6]  # DOS dates start in 1980
    # DOS's date is local time to unzip; the extended time stamp ("UT":
    # its modification time alone) is the same moment in every zone.
    utc = struct.pack("<HHBl", 0x5455, 5, 1, epoch)
    folders = {name[:i + 1] for name in entries
               for i, c in enumerate(name) if c == "/"}
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name in sorted([*entries, *folders]):
            info = zipfile.ZipInfo(name, stamp)
            info.extra = utc
            info.create_system = 3  # Unix, for the mode
            if name in folders:
                info.external_attr = (stat.S_IFDIR | 0o755) << 16 | 0x10
                z.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                mode = 0o755 if name in executables else 0o644
                info.external_attr = (stat.S_IFREG | mode) << 16
                z.writestr(info, entries[name])


def site_files(site):
    """Every file of the built page's folder, by its path there."""
    if not os.path.isfile(os.path.join(site, "index.html")):
        raise DistError(f"{site} holds no index.html: not the built page")
    files = {}
    for top, _, names in os.walk(site):
        for n in names:
            path = os.path.join(top, n)
            files[os.path.relpath(path, site).replace(os.sep, "/")] = \
                read_file(path)
    return files


PAGE_README = "README.txt"
PAGE_CHANGES = "CHANGELOG.txt"


def page_downloads(package, image):
    """The files of the release that the page offers for download, by
    their names in the site: PELTRAX.ZIP and the image (given as bytes),
    the source (SOURCES.ZIP, as the package holds it), the package's
    README and the source's CHANGELOG, as .txt files that a browser
    shows."""
    with zipfile.ZipFile(io.BytesIO(package)) as z:
        sources = z.read(f"SOURCE/{NAME}/{SOURCES}")
        readme = z.read(f"DOC/{NAME}/README.TXT")
    with zipfile.ZipFile(io.BytesIO(sources)) as z:
        [changes] = [n for n in z.namelist() if n.count("/") == 1
                     and n.endswith("/CHANGELOG")]
        changelog = z.read(changes)
    return {PACKAGE: package, IMAGE: image, SOURCES: sources,
            PAGE_README: readme, PAGE_CHANGES: changelog}


def archive_epoch(archive):
    """The time stamp a SOURCES.ZIP carries."""
    with zipfile.ZipFile(io.BytesIO(archive)) as z:
        [name] = [n for n in z.namelist() if n.endswith("/" + EPOCH_FILE)
                  and n.count("/") == 1]
        return int(z.read(name))


def write_image(path, files, epoch, stage):
    """A FAT12 floppy with files, a {name: bytes} dict, in its root."""
    env = dict(os.environ, TZ="UTC", SOURCE_DATE_EPOCH=str(epoch))
    run(["mformat", "-C", "-f", "1440", "-v", NAME, "-N",
         f"{epoch & 0xFFFFFFFF:08X}", "-i", path, "::"], env=env)
    paths = []
    for name, data in files.items():
        p = os.path.join(stage, name)
        with open(p, "wb") as f:
            f.write(data)
        os.utime(p, (epoch, epoch))
        paths.append(p)
    run(["mcopy", "-m", "-i", path, *paths, "::"], env=env)


def check_tree(source, dirty_tree):
    """Whether source is a git checkout (else an unpacked source
    release). A checkout with uncommitted changes to what the release
    ships is refused, or warned of ("warn"), or taken as it is
    ("ignore")."""
    if not is_git_top(source):
        return False
    dirty = dirty_paths(source)
    if dirty and dirty_tree == "refuse":
        raise DistError(
            "uncommitted changes to what the release ships: "
            + ", ".join(dirty) + " (commit them, or set "
            "PELTRAX_DIST_DIRTY=1 to ship the working tree beside a "
            "SOURCES.ZIP of HEAD)")
    if dirty and dirty_tree == "warn":
        print("mkdist: warning: shipping uncommitted changes: "
              + ", ".join(dirty), file=sys.stderr)
    return True


def release_source(source, version, dirty_tree="refuse"):
    """The release's time stamp and SOURCES.ZIP, from a git
    checkout's HEAD or an unpacked source release (see check_tree)."""
    if check_tree(source, dirty_tree):
        sources = git_sources(source)
    else:
        sources = release_sources(source)
    epoch = release_epoch(source)
    return epoch, source_zip(sources, epoch, f"{NAME.lower()}-{version}/")


def tarball_name(version):
    return f"{NAME.lower()}-{version}.tar.gz"


def tarball(archive):
    """The files of SOURCES.ZIP (archive) as a gzipped tarball: the same
    names, bytes and modes, each folder before what it holds, owned by
    root, dated as the zip, with no name or time in the gzip header."""
    out = io.BytesIO()
    epoch = archive_epoch(archive)
    with zipfile.ZipFile(io.BytesIO(archive)) as z, \
            gzip.GzipFile(filename="", mode="wb", fileobj=out, mtime=0) as gz, \
            tarfile.open(fileobj=gz, mode="w", format=tarfile.PAX_FORMAT) as t:
        for info in z.infolist():
            member = tarfile.TarInfo(info.filename.rstrip("/"))
            member.mtime = epoch
            member.mode = stat.S_IMODE(info.external_attr >> 16)
            if info.is_dir():
                member.type = tarfile.DIRTYPE
                t.addfile(member)
            else:
                data = z.read(info)
                member.size = len(data)
                t.addfile(member, io.BytesIO(data))
    return out.getvalue()


def write_sources(source, version, out):
    """SOURCES.ZIP and the tarball alone, as the release makes them, in
    out, for the package and the page: from HEAD, whatever the working
    tree holds (release is what refuses uncommitted changes).  A file
    that holds those bytes already is left as it is, so that what
    depends on it is not made again."""
    archive = release_source(source, version, "ignore")[1]
    made = {SOURCES: archive, tarball_name(version): tarball(archive)}
    write_files(out, {n: d for n, d in made.items()
                      if not (os.path.isfile(os.path.join(out, n))
                              and read_file(os.path.join(out, n)) == d)})


def dos_release(source, version, programs, archive, epoch):
    """PELTRAX.ZIP and the floppy image, as {name: bytes}, of the
    programs, the source tree's documentation and archive (SOURCES.ZIP),
    dated epoch."""
    bins = {}
    for p in programs:
        name = dos_name(os.path.basename(p))
        if name in bins:
            raise DistError(f"two programs named {name}")
        bins[name] = read_file(p)
    doc_dir = os.path.join(source, "doc")
    docs = {dos_name(n): dos_text(os.path.join(doc_dir, n))
            for n in sorted(os.listdir(doc_dir)) if n.endswith(".TXT")}
    if not docs:
        raise DistError(f"no documentation (*.TXT) in {doc_dir}")
    docs["LICENSE.TXT"] = dos_text(os.path.join(source, "LICENSE"))
    appinfo = lsm(os.path.join(source, "dist", f"{NAME}.LSM"), version, epoch)

    readme = dos_text(os.path.join(source, "dist", "README.TXT"))
    entries = {f"DOC/{NAME}/README.TXT": readme,
               f"APPINFO/{NAME}.LSM": appinfo,
               f"SOURCE/{NAME}/{SOURCES}": archive}
    entries.update({f"BIN/{n}": d for n, d in bins.items()})
    entries.update({f"DOC/{NAME}/{n}": d for n, d in docs.items()})
    buf = io.BytesIO()
    write_zip(buf, entries, epoch)
    with tempfile.TemporaryDirectory(prefix="mkdist-") as tmp:
        stage = os.path.join(tmp, "stage")
        os.mkdir(stage)
        write_image(os.path.join(tmp, IMAGE), {**bins, **docs, "README.TXT": readme},
                    epoch, stage)
        image = read_file(os.path.join(tmp, IMAGE))
    return {PACKAGE: buf.getvalue(), IMAGE: image}


def write_files(out, files):
    """files ({name: bytes}) in out, each written under a temporary name
    and renamed when all are complete."""
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix=".mkdist-", dir=out) as tmp:
        for name, data in files.items():
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(data)
        for name in files:
            os.replace(os.path.join(tmp, name), os.path.join(out, name))
    return [os.path.join(out, name) for name in files]


def write_package(source, version, out, programs, sources):
    """The --package step: PELTRAX.ZIP and the image in out, from the
    SOURCES.ZIP at sources, which dates them."""
    archive = read_file(sources)
    return write_files(out, dos_release(source, version, programs, archive,
                                        archive_epoch(archive)))


def make_dist(source, version, out, programs, site=None, allow_dirty=False,
              made=False):
    dirty_tree = "warn" if allow_dirty else "refuse"
    if made:
        check_tree(source, dirty_tree)
        release = {n: read_file(os.path.join(out, n)) for n in (PACKAGE, IMAGE)}
        epoch = archive_epoch(page_downloads(release[PACKAGE],
                                             release[IMAGE])[SOURCES])
    else:
        epoch, archive = release_source(source, version, dirty_tree)
        release = dos_release(source, version, programs, archive, epoch)

    made_now = {} if made else dict(release)
    archive = page_downloads(release[PACKAGE], release[IMAGE])[SOURCES]
    made_now[tarball_name(version)] = tarball(archive)
    if site is not None:
        web = site_files(site)
        downloads = page_downloads(release[PACKAGE], release[IMAGE])
        if made and any(web.get(n) != d for n, d in downloads.items()):
            raise DistError(f"{site} does not offer this release's files: "
                            "build the page again")
        web.update(downloads)
        buf = io.BytesIO()
        write_zip(buf, web, epoch)
        made_now[f"{NAME.lower()}-{version}-web.zip"] = buf.getvalue()
    return write_files(out, made_now)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Make the release of PELTRAX.")
    steps = ap.add_subparsers(dest="step", required=True, metavar="STEP")

    def step(name, help, out=True, web=False, programs=False):
        p = steps.add_parser(name, help=help)
        p.add_argument("--source", required=True, metavar="DIR",
                       help="the source tree: a git checkout, or an "
                       "unpacked source release")
        if name == "date":
            return p
        p.add_argument("--version", required=True,
                       help="the project's version, as the build has it")
        p.add_argument("--out", required=True, metavar="DIR",
                       help="where the release's files go")
        if web:
            p.add_argument("--web", metavar="SITE",
                           help="the built browser page, to zip whole")
            p.add_argument("--allow-dirty", action="store_true",
                           help="ship a git checkout's uncommitted changes "
                           "(also PELTRAX_DIST_DIRTY=1)")
        if programs:
            p.add_argument("programs", nargs="+", metavar="PROGRAM",
                           help="DOS program to ship in BIN (8.3 upper-case "
                           "name)")
        return p

    step("sources", "write SOURCES.ZIP and the tarball")
    step("package", "write PELTRAX.ZIP and the floppy image, from the "
         "SOURCES.ZIP at --sources", programs=True).add_argument(
             "--sources", required=True, metavar="ZIP",
             help="the SOURCES.ZIP that the sources step wrote")
    step("release", "check the tree and complete the release whose package "
         "and image --out holds", web=True)
    step("date", "print the release's date (for the manual page)")
    step("all", "make the whole release", web=True, programs=True)
    args = ap.parse_args(argv)
    try:
        if args.step == "date":
            print(release_date(release_epoch(args.source, tree_date=True)))
        elif args.step == "sources":
            write_sources(args.source, args.version, args.out)
        elif args.step == "package":
            write_package(args.source, args.version, args.out, args.programs,
                          args.sources)
        else:
            dirty = (args.allow_dirty
                     or os.environ.get("PELTRAX_DIST_DIRTY") == "1")
            for path in make_dist(args.source, args.version, args.out,
                                  getattr(args, "programs", []), args.web,
                                  dirty, made=args.step == "release"):
                print(f"mkdist: wrote {path}")
    except (DistError, OSError) as e:
        print(f"mkdist: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
