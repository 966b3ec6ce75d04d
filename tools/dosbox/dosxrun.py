#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""Runs DOS command lines in one headless DOSBox-X session.

    dosxrun.py [--cpu MODEL] [--files FILE...] [--floppy IMAGE]
               [--script FILE] [--json] [--timeout SECONDS] [--] [LINE...]

The same command lines, files, floppy image, batch file and output as
dosrun.py (see there), run in DOSBox-X instead of DOSBox: the
WebAssembly build of the npm package "emulators" (pinned in
the project's package.json, installed by scripts/deps), driven
headless by node through dosxrun.js. --cpu picks the CPU DOSBox-X
emulates (default 386): 8086, 286, 386, 486 or pentium, among others
(CPUS below).

The emulated CPU runs a fixed 10000 cycles a millisecond, whatever the
model, and the milliseconds are those of a clock that only the
emulated CPU moves (see dosxrun.js): DOSBox-X neither waits for the
host's time nor drops ticks when the host is slow. --timeout counts
that clock, DOS's time: a line, or the start before the first, that
runs for that long without finishing is taken to hang. So a session's
verdict does not depend on the host's speed or load. DOSBox-X, unlike
DOSBox, does not end when the batch file runs EXIT: such a session is
reported as a line that did not finish.

A build that hangs outside DOS (in its own code, where that clock
stands still) is stopped too: once node has used SILENT seconds of CPU
time with no sign of life from the emulator.

Each session runs in a node process of its own. A session that fails
inside the emulator (a trap of the WebAssembly build, say) is not run
again: the emulation is deterministic, so it would fail the same way.
It raises DosRunError with the emulator's message and the session's
command lines, and .results holds the lines that had finished.

Python API:
    run_session(files, lines, timeout=60, floppy=None, cpu="386")
        -> [(line, output, errorlevel)]
raises DosRunError (with .results holding the lines that finished) or
ValueError for bad input.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dosrun  # noqa: E402
from dosrun import DosRunError  # noqa: E402,F401  (part of this API)

HERE = os.path.dirname(os.path.abspath(__file__))
DRIVER = os.path.join(HERE, "dosxrun.js")
PACKAGE = os.path.join(HERE, "..", "..", "node_modules", "emulators",
                       "package.json")
DEFAULT_TIMEOUT = dosrun.DEFAULT_TIMEOUT
DEFAULT_CPU = "386"
CPUS = ("8086", "8086_prefetch", "80186", "80186_prefetch", "286",
        "286_prefetch", "386", "386_prefetch", "486old", "486old_prefetch",
        "486", "486_prefetch", "pentium", "pentium_mmx", "ppro_slow",
        "pentium_ii", "pentium_iii")
# The CPU time, in seconds, that node may use with no sign of life from
# the emulator: starting the WebAssembly build takes under one, and
# the emulator shows one about every second of real time.
SILENT = 30

# machine.conf's machine (see dosrun.py) with fixed cycles: the same
# emulated work each millisecond on any host.  The BIOS logo's pause and
# the banner are left out: they only take time.
CONFIG = """\
[dosbox]
memsize=16
fastbioslogo=true
startbanner=false
[cpu]
cputype={cpu}
core=normal
cycles=fixed 10000
[autoexec]
@echo off
mount c c
{floppy}c:
call C:\\{work}\\RUN.BAT
echo back> C:\\{work}\\BACK.TXT
"""


def node_command():
    """The command that runs one session, given the job file after it.

    --liftoff-only: V8's optimising tier would compile the build's hot
    code anew in every session, for twice the CPU time and no gain in
    sessions this short."""
    node = shutil.which("node")
    if node is None:
        raise DosRunError("node is not installed (apt-get install nodejs)")
    if not os.path.isfile(PACKAGE):
        raise DosRunError("the npm package emulators is not installed "
                          "(run scripts/deps)")
    return [node, "--liftoff-only", DRIVER]


def lay_out(root, names, lines, floppy, cpu):
    """Writes the session's files under root: C: in root/c, the floppy
    image as root/floppy.img, dosbox.conf returned."""
    work = os.path.join(root, "c", dosrun.WORK)
    os.makedirs(work)
    for name, path in names.items():
        shutil.copyfile(path, os.path.join(root, "c", name))
    dosrun.write_dos_text(os.path.join(work, "EL.BAT"), dosrun.errorlevel_batch())
    dosrun.write_dos_text(os.path.join(work, "RUN.BAT"), dosrun.run_batch(lines))
    mount = ""
    if floppy is not None:
        shutil.copyfile(floppy, os.path.join(root, "floppy.img"))
        mount = "imgmount a floppy.img -t floppy\n"
    return dosrun.session_config(CONFIG, cpu=cpu, work=dosrun.WORK, floppy=mount)


def run_node(command, root, conf, timeout, count):
    """Runs the session of count lines laid out under root in a node
    process of its own. Returns (status, node's exit status, what node
    said on standard error); status is None when node gave none, and
    "silent" when it was stopped for showing no sign of life."""
    job = root + ".json"
    marks = [f"c/{dosrun.WORK}/{name}" for name in dosrun.mark_names(count)]
    with open(job, "w") as f:
        json.dump({"root": root, "conf": conf, "timeout": timeout,
                   "marks": marks, "end": f"c/{dosrun.WORK}/BACK.TXT",
                   "collect": f"c/{dosrun.WORK}"}, f)
    with tempfile.TemporaryFile() as err:
        try:
            proc = subprocess.Popen(command + [job], stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=err)
        except OSError as e:
            raise DosRunError(f"node does not start: {e}") from None
        out = bytearray()
        with proc.stdout:
            fd = proc.stdout.fileno()
            os.set_blocking(fd, False)

            def alive():
                """Reads what node has written; True if there was any."""
                before = len(out)
                try:
                    while chunk := os.read(fd, 65536):
                        out.extend(chunk)
                except BlockingIOError:
                    pass
                return len(out) > before

            code = dosrun.watch(proc, alive, SILENT)
            alive()
        err.seek(0)
        said = err.read().decode("utf-8", "replace")
    if code is None:
        return "silent", code, said
    try:
        status = json.loads(out)["status"]
    except (ValueError, KeyError, TypeError):
        status = None
    return status, code, said


def run_session(files, lines, timeout=DEFAULT_TIMEOUT, floppy=None,
                cpu=DEFAULT_CPU):
    """Runs lines in one DOSBox-X session with files on C:, the floppy
    image, if any, on A:, and the CPU model cpu.

    Returns a list of (line, output bytes or None, errorlevel), one per
    line, in order.
    """
    if cpu not in CPUS:
        raise ValueError(f"unknown CPU model {cpu!r} (one of {', '.join(CPUS)})")
    lines, names = dosrun.check_session(files, lines, timeout, floppy)
    command = node_command()

    with tempfile.TemporaryDirectory(prefix="dosxrun-") as tmp:
        root = os.path.join(tmp, "session")
        conf = lay_out(root, names, lines, floppy, cpu)
        status, code, said = run_node(command, root, conf, timeout, len(lines))
        work = os.path.join(root, "c", dosrun.WORK)
        results = dosrun.collect(work, lines)
        where = dosrun.stopped(results, lines)
        if status == "silent":
            raise DosRunError(f"DOSBox-X hung outside DOS: node used {SILENT:g} s "
                              f"of CPU time with no sign of life from it, "
                              f"stopped {where}", results)
        if code != 0 or status is None:
            said = said.strip().splitlines()
            raise DosRunError(
                f"DOSBox-X session failed (status {code}) {where}"
                + (f": {said[0]}" if said else "")
                + "\nThe session's command lines:\n"
                + "".join(f"{n:4d}  {line}\n" for n, line in enumerate(lines, 1)),
                results)
        if (status == "end" and len(results) == len(lines)
                and os.path.exists(os.path.join(work, "END.TXT"))):
            return results
        if status == "timeout":
            raise DosRunError(f"DOSBox-X {dosrun.ran_out(timeout, 'of DOS time')}, "
                              f"stopped {where}", results)
        raise DosRunError(f"DOSBox-X ended {where}", results)


def main(argv=None):
    def add_cpu(ap):
        ap.add_argument("--cpu", default=DEFAULT_CPU, choices=CPUS,
                        metavar="MODEL",
                        help=f"CPU model to emulate (default {DEFAULT_CPU}): "
                             + ", ".join(CPUS))

    return dosrun.cli(argv, "dosxrun", "DOSBox-X", "DOS time", lambda args, lines:
                      run_session(args.files, lines, timeout=args.timeout,
                                  floppy=args.floppy, cpu=args.cpu), add_cpu)


if __name__ == "__main__":
    sys.exit(main())
