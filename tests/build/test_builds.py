#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""The project built again, from each kind of tree a packager starts
from, each the way one would build it: configured, built and tested
(the suite but these tests, label another-build), and the DOS images
compared byte for byte with those of the build in PELTRAX_BUILD_DIR,
which no flag of the host build may change.  Each works in a temporary
folder, WORK, whose path holds a blank:

    test_builds.py KIND

- source_release: SOURCES.ZIP from the release in PELTRAX_DIST_DIR (the
  files of the release's tarball, as dist.contents checks), unpacked
  deep down (TOP/s/1/2/3/4/5/6/7/8/peltrax-1.1) with the build folder
  shallow beside it (TOP/NAME/x), TOP itself as deep below WORK, so
  that a path climbing out of the build folder lands in WORK; built as
  a distribution builds it, with its flags (build type None, LTO as
  Ubuntu and Fedora have it, the hardening flags, Debian's format
  checks) and as C++20, by a user who is not root (nobody, when this
  runs as root), with HOME and TMPDIR in WORK.  Asked for the page it
  stops and says what to do; by default it says that it leaves the page
  out.  Its dist target makes the same release again.  Afterwards
  nothing in WORK has changed but the build folder.
- archive: the tree of `git archive` of HEAD, as a forge's tarball
  holds it, with no .git and no MANIFEST: without SOURCE_DATE_EPOCH it
  is dated by its CHANGELOG, and it leaves out the release, which
  nothing lists the files of; built as C++23.  Its tree differs from
  the source release's only in what lists and dates its files, so of
  its suite only the tests that read the tree and the build (build.*)
  and the program's own (host.*, dos.*, doc.*) run; the DOS sessions,
  which take only the built programs, run in source_release's.  With
  SOURCE_DATE_EPOCH set, as a package build sets it, the manual page
  takes that date.  Skipped where the source is no git checkout.
- clang: the host's code built by clang++, as C++23, with flags of its
  own (a distribution's g++ flags are not all clang's), the DOS programs
  still by g++; only the programs and the host tests.  Skipped where
  clang++ is not installed.

Nested builds take CMAKE_BUILD_PARALLEL_LEVEL's job count, else that of
the make that runs the tests (MAKEFLAGS' -jN), else one job.  Skipped
runs end with status 77."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
BUILD = os.environ.get("PELTRAX_BUILD_DIR", os.path.join(SOURCE, "build"))
DIST_DIR = os.environ.get("PELTRAX_DIST_DIR", os.path.join(BUILD, "dist"))
VERSION = "1.1"
TOP = f"peltrax-{VERSION}"
IMAGES = ("PELTRAX.COM", "NWSIM.COM")
# What the nested suite leaves out: these tests themselves.
SUITE = ["-LE", "another-build", "--output-on-failure"]
DISTRIBUTION_FLAGS = ("-O2 -flto=auto -ffat-lto-objects -g "
                      "-fstack-protector-strong -Wformat "
                      "-Werror=format-security -D_FORTIFY_SOURCE=2 "
                      "-fcf-protection -fstack-clash-protection")
DISTRIBUTION_LDFLAGS = "-flto=auto -Wl,-z,relro -Wl,-z,now"
CLANG_FLAGS = "-O2 -g -fstack-protector-strong -D_FORTIFY_SOURCE=2"
MISSING = ("the npm package emulators is missing: run scripts/deps, or "
           "configure with -DPELTRAX_WEB=OFF to leave out the page")
PAGE_LEFT_OUT = ("The browser page is left out: its npm packages are not "
                 "installed (scripts/deps installs them)")
RELEASE_LEFT_OUT = ("The release and the browser page, which offers it, are "
                    "left out: this tree is neither a git checkout nor a "
                    "source release, and nothing lists its files")
EPOCH = 1700000000  # 2023-11-14 22:13:20 UTC


class Failed(Exception):
    pass


def jobs():
    """The caller's job count."""
    level = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "")
    if level.isdigit() and int(level) > 0:
        return int(level)
    m = re.search(r"(?:^|\s)(?:-j|--jobs=)(\d+)",
                  os.environ.get("MAKEFLAGS", ""))
    return int(m.group(1)) if m else 1


def clean_env(home, tmp, **extra):
    """A package builder's environment: nothing of this build's test
    settings, its flags or its make reaches the other build."""
    return {"PATH": os.environ["PATH"], "HOME": home, "TMPDIR": tmp,
            "LANG": "C.UTF-8", "CMAKE_BUILD_PARALLEL_LEVEL": str(jobs()),
            **extra}


def run(cmd, env, what, as_user=(), cwd=None):
    result = subprocess.run([*as_user, *cmd], env=env, cwd=cwd,
                            stdin=subprocess.DEVNULL, capture_output=True,
                            text=True)
    if result.returncode:
        raise Failed(f"{what} failed (status {result.returncode}):\n"
                     f"{result.stdout[-6000:]}{result.stderr[-4000:]}")
    return result


def read(path):
    with open(path, "rb") as f:
        return f.read()


def committed():
    """Whether the release was made from the source's HEAD, as it is."""
    if not os.path.exists(os.path.join(SOURCE, ".git")):
        return True
    return subprocess.run(["git", "-C", SOURCE, "status", "--porcelain",
                           "--untracked-files=no"], check=True,
                          capture_output=True, text=True).stdout == ""


def same_images(build):
    """The DOS images of build against the reference build's."""
    for name in IMAGES:
        if read(os.path.join(build, "dos", name)) != \
                read(os.path.join(BUILD, "dos", name)):
            raise Failed(f"{name} differs from {BUILD}/dos/{name}")
        print(f"{name}: the same bytes")


def build_and_test(tree, build, env, args=(), as_user=(), tests=()):
    """Configures, builds and runs the suite of tree in build, or those
    of its tests that the ctest options tests choose; gives what
    configuring printed."""
    configured = run(["cmake", "-S", tree, "-B", build, *args], env,
                     "configuring", as_user)
    run(["cmake", "--build", build], env, "the build", as_user)
    run(["ctest", "--test-dir", build, f"-j{jobs()}", *SUITE, *tests], env,
        "its tests", as_user)
    print(f"built and tested in {build}")
    return configured.stdout


def release_file(name):
    path = os.path.join(DIST_DIR, name)
    if not os.path.isfile(path):
        raise Failed(f"{path} is missing: make the release (dist) first")
    return path


def source_release(work):
    with zipfile.ZipFile(release_file("PELTRAX.ZIP")) as z:
        sources = z.read("SOURCE/PELTRAX/SOURCES.ZIP")
    top = os.path.join(work, "up", *map(str, range(1, 11)))
    parent = os.path.join(top, "s", *map(str, range(1, 9)))
    tree, build = os.path.join(parent, TOP), os.path.join(top, "NAME", "x")
    home, tmp = os.path.join(work, "home"), os.path.join(work, "tmp")
    for d in (parent, build, home, tmp):
        os.makedirs(d)
    archive = os.path.join(work, "SOURCES.ZIP")
    with open(archive, "wb") as f:
        f.write(sources)
    subprocess.run(["unzip", "-q", archive, "-d", parent], check=True)

    as_user = ()
    if os.getuid() == 0:
        subprocess.run(["chown", "-R", "nobody:nogroup", work], check=True)
        as_user = ("setpriv", "--reuid=nobody", "--regid=nogroup",
                   "--clear-groups")

    def contents():
        """Each folder of WORK outside the build folder, and each file
        with its size and time."""
        found = []
        for d, dirs, files in os.walk(work):
            if d == build:
                dirs[:] = []
                continue
            found.append(("d", os.path.relpath(d, work)))
            for f in files:
                st = os.lstat(os.path.join(d, f))
                found.append(("f", os.path.relpath(os.path.join(d, f), work),
                              st.st_size, st.st_mtime_ns))
        return sorted(found)

    before = contents()
    env = clean_env(home, tmp, CXXFLAGS=DISTRIBUTION_FLAGS,
                    CFLAGS=DISTRIBUTION_FLAGS, LDFLAGS=DISTRIBUTION_LDFLAGS)
    refused = subprocess.run(
        [*as_user, "cmake", "-S", tree, "-B", os.path.join(build, "page"),
         "-DPELTRAX_WEB=ON"], env=env, capture_output=True, text=True)
    if refused.returncode == 0 or f"\n   {MISSING}\n" not in refused.stderr:
        raise Failed("asked for the page without its npm packages, "
                     f"configuring did not stop so:\n{refused.stderr}")
    shutil.rmtree(os.path.join(build, "page"), ignore_errors=True)
    said = build_and_test(tree, build, env, ["--preset", "default",
                                             "-DCMAKE_BUILD_TYPE=None",
                                             "-DCMAKE_CXX_STANDARD=20"], as_user)
    if f"\n-- {PAGE_LEFT_OUT}\n" not in said:
        raise Failed(f"configuring did not say that the page is left out:\n{said}")
    clean = committed()
    if clean:
        same_images(build)
    run(["cmake", "--build", build, "--target", "dist"], env, "dist", as_user)
    again = os.path.join(build, "dist")
    with zipfile.ZipFile(os.path.join(again, "PELTRAX.ZIP")) as z:
        if z.read("SOURCE/PELTRAX/SOURCES.ZIP") != sources:
            raise Failed("its release holds another SOURCES.ZIP")
    if clean:
        for name in ("PELTRAX.ZIP", "peltrax.img", f"{TOP}.tar.gz"):
            if read(os.path.join(again, name)) != read(release_file(name)):
                raise Failed(f"its {name} differs from {DIST_DIR}/{name}")
        print("its dist made the same release")

    after = contents()
    if before != after:
        changed = sorted(set(before) ^ set(after))
        raise Failed("written outside the build folder:\n" +
                     "\n".join(map(str, changed[:40])))
    print(f"nothing written outside {build}")
    if not clean:
        print("the tree has uncommitted changes, so the release is not its "
              "SOURCES.ZIP's: built and tested, not compared")


def archive(work):
    if not os.path.exists(os.path.join(SOURCE, ".git")):
        print("not a git checkout: no commit to make a git archive of")
        return 77
    tar = subprocess.run(["git", "-C", SOURCE, "archive", f"--prefix={TOP}/",
                          "HEAD"], check=True, capture_output=True).stdout
    subprocess.run(["tar", "-x", "-C", work], input=tar, check=True)
    tree, build = os.path.join(work, TOP), os.path.join(work, "build")
    env = clean_env(work, work)
    said = build_and_test(tree, build, env, ["-DCMAKE_CXX_STANDARD=23"],
                          tests=["-R", r"^(build|host|dos|doc)\."])
    if f"\n-- {RELEASE_LEFT_OUT}\n" not in said:
        raise Failed(f"configuring did not say that the release is left out:\n{said}")
    if committed():
        same_images(build)
    with open(os.path.join(tree, "CHANGELOG")) as f:
        dated = re.search(r"^\S+ \((\d{4}-\d\d-\d\d)\)$", f.read(), re.M).group(1)

    def page_date():
        with open(os.path.join(build, "host", "peltrax.1")) as f:
            return re.search(r"^\.TH PELTRAX 1 (\S+) ", f.read(), re.M).group(1)

    if page_date() != dated:
        raise Failed(f"the manual page is dated {page_date()}, its CHANGELOG {dated}")
    env["SOURCE_DATE_EPOCH"] = str(EPOCH)
    run(["cmake", "--build", build], env, "the build with SOURCE_DATE_EPOCH")
    run(["ctest", "--test-dir", build, "-R", r"^build\.install$",
         "--output-on-failure"], env, "build.install with SOURCE_DATE_EPOCH")
    if page_date() != "2023-11-14":
        raise Failed(f"with SOURCE_DATE_EPOCH the manual page is dated {page_date()}")
    print(f"dated {dated} by its CHANGELOG, 2023-11-14 by SOURCE_DATE_EPOCH")


def clang(work):
    if not shutil.which("clang++"):
        print("clang++ is not installed")
        return 77
    build = os.path.join(work, "build")
    env = clean_env(work, work, CXX="clang++", CXXFLAGS=CLANG_FLAGS)
    run(["cmake", "-S", SOURCE, "-B", build, "-DPELTRAX_WEB=OFF",
         "-DCMAKE_CXX_STANDARD=23"], env, "configuring")
    run(["cmake", "--build", build, "--target", "PELTRAX", "NWSIM", "peltrax",
         "host_tests", "dos_tests", "doc_tests"], env, "the build")
    same_images(build)
    for t in ("host_tests", "dos_tests", "doc_tests"):
        run([os.path.join(build, "tests", t), "--gtest_brief=1"], env, t)
    print("the host tests pass")


KINDS = {"source_release": source_release, "archive": archive, "clang": clang}


def main(kind):
    work = tempfile.mkdtemp(prefix=f"peltrax {kind} ")
    try:
        return KINDS[kind](work) or 0
    except Failed as e:
        print(e)
        return 1
    finally:
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
