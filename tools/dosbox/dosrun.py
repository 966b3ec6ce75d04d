#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""Runs DOS command lines in one headless DOSBox session.

    dosrun.py [--files FILE...] [--floppy IMAGE] [--script FILE] [--json]
              [--timeout SECONDS] [--] [LINE...]

Every run starts DOSBox (Debian's dosbox 0.74) with no window and no
sound, on a fresh temporary directory mounted as drive C:. The FILEs are
copied into C:\\ under their upper-cased names, which must be valid 8.3
names. A floppy IMAGE (a 1.44 MB FAT disk image) is mounted as drive A:;
the session works on a copy, so the image itself is never written. The
command lines, those of --script (one a line, blank lines skipped)
followed by the LINE arguments, then run in order in one batch file, so
whatever a line leaves behind (a resident program, the current
directory, the environment) is there for the lines after it.

For each line the runner records:
- the exact bytes the line wrote to standard output, captured by DOS
  redirection (>file LINE, so that a quote the line leaves open does not
  swallow it) and read back untouched, so CR LF and control characters
  such as the bell (07h) survive. Text written straight to the screen
  (BIOS or video memory) is not captured.
- the ERRORLEVEL after it, 0..255. A built-in command such as ECHO or CD
  leaves the ERRORLEVEL as it was, as it does in DOS.

A line starting with "!" runs as it is, without the capture (for
instance a resident install or CD); its ERRORLEVEL is still recorded
and its output is None (JSON null). A captured line must not redirect
its own output. No line may hold control characters other than tab and
ESC: DOSBox drops them from batch lines. The lines run inside a batch
file with ECHO OFF: %NAME% expands to an environment variable, so write
a literal % as %%. A batch file must be started with CALL, or the lines
after it are lost, and its output is not captured: DOSBox redirects
only the CALL itself, not the lines of the batch file. The runner's own
files are in C:\\DOSRUN.

Output: for each line "C>LINE", its output bytes, "ERRORLEVEL n". With
--json, a list of {"line", "output", "errorlevel"} objects, where
"output" holds the bytes as a latin-1 string (one character per byte,
U+0000..U+00FF) or null.

A line, or the start before the first, that runs for --timeout seconds
(default 60) without finishing is taken to hang, and the session is
killed. The time is DOSBox's CPU time, not the clock on the wall: a
hung program keeps DOSBox busy, while a line that only waits for its
share of a loaded host does not use it up. When DOSBox is missing, does
not start, does not run every line, or leaves a line's output
uncaptured, the runner prints the lines that did finish, then a
one-line message on standard error, and exits with status 1.

Python API:
    run_session(files, lines, timeout=60, floppy=None)
        -> [(line, output, errorlevel)]
raises DosRunError (with .results holding the lines that finished) or
ValueError for bad input.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from dosname import is_dos_name  # noqa: E402

DEFAULT_TIMEOUT = 60
MAX_LINES = 9999
WORK = "DOSRUN"  # the runner's directory on C:
POLL = 0.1  # how often, in real time, a runner looks at its emulator

# The session: machine.conf's machine, with no window, then the
# runner's batch file.
MACHINE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                       "machine.conf")
CONFIG = """\
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
[render]
frameskip=10
[cpu]
core=auto
cycles=max
[autoexec]
@echo off
mount c "{drive}"
{floppy}c:
call C:\\{work}\\RUN.BAT
exit
"""


def session_config(settings, **fields):
    """A session's dosbox.conf: machine.conf, then settings with fields
    filled in."""
    with open(MACHINE, encoding="ascii") as f:
        return f.read() + settings.format(**fields)




class DosRunError(Exception):
    """The session did not run every line; .results holds those that did."""

    def __init__(self, message, results=()):
        super().__init__(message)
        self.results = list(results)


def errorlevel_batch():
    """Returns EL.BAT, which writes the current ERRORLEVEL to E<%1>.TXT.

    DOSBox's shell has IF ERRORLEVEL n (true when ERRORLEVEL >= n) and
    GOTO but no FOR and no %ERRORLEVEL%, so the value is found by a
    binary search: 8 tests. The lower half of each test follows it
    directly, so only the upper half costs a GOTO, which DOSBox resolves
    by scanning the file from its start.
    """

    def search(lo, hi):
        if lo == hi:
            return [f"ECHO {lo}> C:\\{WORK}\\E%1.TXT", "GOTO END"]
        mid = (lo + hi + 1) // 2
        label = f"N{mid}_{hi}"
        return ([f"IF ERRORLEVEL {mid} GOTO {label}"] + search(lo, mid - 1) +
                [f":{label}"] + search(mid, hi))

    return search(0, 255) + [":END"]


def run_batch(lines):
    """Returns RUN.BAT: each line, its capture and its ERRORLEVEL record.

    The capture comes first on the line: the shell takes a > inside
    quotes as text, so after a line with an unclosed quote it would be
    part of the command tail.  In front, the shell takes it out and the
    program gets its tail as the line has it."""
    out = ["@ECHO OFF"]
    for n, line in enumerate(lines, 1):
        if line.startswith("!"):
            out.append(line[1:])
        else:
            out.append(f">C:\\{WORK}\\O{n:04d}.TXT {line}")
        out.append(f"CALL C:\\{WORK}\\EL.BAT {n:04d}")
    out.append(f"ECHO end> C:\\{WORK}\\END.TXT")
    return out


def check_lines(lines):
    if not lines:
        raise ValueError("no command lines given")
    if len(lines) > MAX_LINES:
        raise ValueError(f"more than {MAX_LINES} command lines")
    for line in lines:
        text = line[1:] if line.startswith("!") else line
        if not text.strip():
            raise ValueError("empty command line")
        # DOSBox drops control characters other than tab and ESC from
        # batch lines, so such a line would not run as written.
        if any(ord(c) < 32 and c not in "\t\x1b" for c in line):
            raise ValueError(f"control character in command line {line!r}")
        if not line.startswith("!") and ">" in line:
            raise ValueError(f"captured line redirects its own output: {line!r} "
                             "(start it with ! to run it as is)")
        try:
            line.encode("cp437")
        except UnicodeEncodeError:
            raise ValueError(f"command line not in code page 437: {line!r}") from None


def dos_name(path):
    name = os.path.basename(path).upper()
    if not is_dos_name(name) or name == WORK:
        raise ValueError(f"not a DOS 8.3 file name: {os.path.basename(path)!r}")
    return name


def write_dos_text(path, lines):
    with open(path, "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("cp437"))


def last_log_line(path):
    try:
        with open(path, "rb") as f:
            lines = f.read().decode("latin-1").strip().splitlines()
    except OSError:
        return ""
    return lines[-1].strip() if lines else ""


def check_session(files, lines, timeout, floppy):
    """Checks what a session is given; returns the lines as a list and
    the files by their DOS names.  ValueError for bad input."""
    if not timeout > 0:
        raise ValueError(f"timeout must be positive: {timeout}")
    lines = list(lines)
    check_lines(lines)
    names = {}
    for path in files:
        name = dos_name(path)
        if name in names:
            raise ValueError(f"two files named {name}: {names[name]!r} and {path!r}")
        if not os.path.isfile(path):
            raise ValueError(f"no such file: {path!r}")
        names[name] = path
    if floppy is not None and not os.path.isfile(floppy):
        raise ValueError(f"no such floppy image: {floppy!r}")
    return lines, names


def run_session(files, lines, timeout=DEFAULT_TIMEOUT, floppy=None):
    """Runs lines in one DOSBox session with files on C: and the floppy
    image, if any, on A:.

    Returns a list of (line, output bytes or None, errorlevel), one per
    line, in order.
    """
    lines, names = check_session(files, lines, timeout, floppy)
    dosbox = shutil.which("dosbox")
    if dosbox is None:
        raise DosRunError("dosbox is not installed (apt-get install dosbox)")

    with tempfile.TemporaryDirectory(prefix="dosrun-") as tmp:
        drive = os.path.join(tmp, "c")
        work = os.path.join(drive, WORK)
        os.makedirs(work)
        for name, path in names.items():
            shutil.copyfile(path, os.path.join(drive, name))
        write_dos_text(os.path.join(work, "EL.BAT"), errorlevel_batch())
        write_dos_text(os.path.join(work, "RUN.BAT"), run_batch(lines))
        mount = ""
        if floppy is not None:
            image = os.path.join(tmp, "floppy.img")
            shutil.copyfile(floppy, image)
            mount = f'imgmount a "{image}" -t floppy\n'
        conf = os.path.join(tmp, "dosbox.conf")
        with open(conf, "w") as f:
            f.write(session_config(CONFIG, drive=drive, work=WORK, floppy=mount))
        log = os.path.join(tmp, "dosbox.log")
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                   HOME=tmp)  # keeps the user's DOSBox mapper and config out
        with open(log, "wb") as logf:
            try:
                proc = subprocess.Popen([dosbox, "-conf", conf], cwd=tmp, env=env,
                                        stdin=subprocess.DEVNULL, stdout=logf,
                                        stderr=subprocess.STDOUT)
            except OSError as e:
                raise DosRunError(f"dosbox does not start: {e}") from None
            status = watch(proc, marks(work, len(lines)), timeout)

        results = collect(work, lines)
        if len(results) == len(lines) and os.path.exists(os.path.join(work, "END.TXT")):
            return results
        where = stopped(results, lines)
        if status is None:
            raise DosRunError(f"DOSBox {ran_out(timeout, 'of CPU time')}, "
                              f"stopped {where}", results)
        detail = last_log_line(log) if status else ""
        raise DosRunError(f"DOSBox ended (status {status}) {where}"
                          + (f"; it said: {detail}" if detail else ""), results)


def mark_names(count):
    """The files that show how far a session of count lines has got, in
    the runner's directory: one for each line, then the end."""
    return [f"E{n:04d}.TXT" for n in range(1, count + 1)] + ["END.TXT"]


def marks(work, count):
    """Returns progressed(): whether, since it was last asked, one more of
    the marks of a session of count lines has appeared in work."""
    pending = [os.path.join(work, name) for name in mark_names(count)]

    def progressed():
        seen = 0
        while seen < len(pending) and os.path.exists(pending[seen]):
            seen += 1
        del pending[:seen]
        return seen > 0

    return progressed


def cpu_seconds(pid):
    """The CPU time process pid has used so far, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def watch(proc, progressed, limit):
    """Waits for proc to end and returns its exit status; or kills it and
    returns None once it has used limit seconds of CPU time without
    progressed() turning true, since it started or since it last did."""
    since = 0.0
    while True:
        try:
            return proc.wait(timeout=POLL)
        except subprocess.TimeoutExpired:
            pass
        try:
            used = cpu_seconds(proc.pid)
        except (OSError, ValueError, IndexError):
            continue  # it has just ended
        if progressed():
            since = used
        elif used - since >= limit:
            proc.kill()
            proc.wait()
            return None


def ran_out(timeout, of_what):
    """The part of a runner's message that says a line ran out of time."""
    return f"ran {timeout:g} s {of_what} without finishing a line"


def stopped(results, lines):
    """Where a session that did not finish stopped, for its message."""
    if len(results) < len(lines):
        return (f"after {len(results)} of {len(lines)} lines, "
                f"in line {len(results) + 1}: {lines[len(results)]!r}")
    return "after the last line"


def collect(work, lines):
    """Reads back the results of the lines that finished, in order."""
    results = []
    for n, line in enumerate(lines, 1):
        try:
            with open(os.path.join(work, f"E{n:04d}.TXT"), "rb") as f:
                level = int(f.read().strip())
        except (OSError, ValueError):
            break
        output = None
        if not line.startswith("!"):
            try:
                with open(os.path.join(work, f"O{n:04d}.TXT"), "rb") as f:
                    output = f.read()
            except OSError:
                raise DosRunError(f"line {n} ran but DOS did not capture its "
                                  f"output: {line!r}", results) from None
        results.append((line, output, level))
    return results


def print_results(results, as_json):
    if as_json:
        doc = [{"line": line,
                "output": None if out is None else out.decode("latin-1"),
                "errorlevel": level} for line, out, level in results]
        sys.stdout.write(json.dumps(doc, indent=1) + "\n")
        return
    out = sys.stdout.buffer
    for line, output, level in results:
        out.write(f"C>{line}\n".encode("cp437"))
        if output:
            out.write(output if output.endswith(b"\n") else output + b"\n")
        out.write(f"ERRORLEVEL {level}\n".encode())
    out.flush()


def cli(argv, prog, emulator, timing, run, add_options=None):
    """The command line of a runner: prog names it in its messages,
    emulator in its help, and timing says there what time its timeout
    counts; add_options(parser) adds options of its own, and run(args,
    lines) runs the session."""
    ap = argparse.ArgumentParser(
        prog=prog,
        description=f"Run DOS command lines in one headless {emulator} session.")
    if add_options:
        add_options(ap)
    ap.add_argument("--files", nargs="+", default=[], metavar="FILE",
                    help="files to copy into C:\\ (8.3 names, upper-cased)")
    ap.add_argument("--floppy", metavar="IMAGE",
                    help="floppy disk image to mount as A: (a copy is used)")
    ap.add_argument("--script", metavar="FILE",
                    help="file of command lines, one a line, run before LINEs")
    ap.add_argument("--json", action="store_true", help="print results as JSON")
    ap.add_argument("--as-typed", action="store_true",
                    help="LINEs as typed at the prompt: each %% runs as %%%% "
                    "in the batch file, and the line is shown as given")
    ap.add_argument("--timeout", type=float, default=DEFAULT_TIMEOUT,
                    metavar="SECONDS",
                    help=f"stop {emulator} when a line runs this long "
                         f"(default 60; {timing})")
    ap.add_argument("lines", nargs="*", metavar="LINE",
                    help="DOS command line; a leading ! runs it without capture")
    args = ap.parse_args(argv)
    lines = typed = []

    def shown(results):
        """The results, each with its line as given."""
        return [(t, out, level) for t, (_, out, level) in zip(typed, results)]

    try:
        if args.script:
            with open(args.script, encoding="cp437") as f:
                lines = [l.rstrip("\r\n") for l in f if l.strip()]
        lines += args.lines
        typed = lines
        if args.as_typed:
            lines = [l.replace("%", "%%") for l in lines]
        results = run(args, lines)
    except (ValueError, OSError) as e:
        print(f"{prog}: {e}", file=sys.stderr)
        return 1
    except DosRunError as e:
        print_results(shown(e.results), args.json)
        print(f"{prog}: {e}", file=sys.stderr)
        return 1
    print_results(shown(results), args.json)
    return 0


def main(argv=None):
    return cli(argv, "dosrun", "DOSBox", "DOSBox's CPU time",
               lambda args, lines: run_session(
                   args.files, lines, timeout=args.timeout, floppy=args.floppy))


if __name__ == "__main__":
    sys.exit(main())
