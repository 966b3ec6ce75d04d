# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""What the DOS-level tests share: the emulator they run in.

PELTRAX_EMULATOR picks the emulator: "dosbox" (the default: DOSBox 0.74,
through dosrun.py) or "dosbox-x" (DOSBox-X, through dosxrun.py), and
PELTRAX_CPU the CPU model DOSBox-X emulates (default 386; DOSBox
emulates a 386 or later and takes none). CTest sets both, so the same
tables run in each emulator and on each model. On a CPU before the 386,
PELTRAX and NWSIM refuse to run, and on_this_cpu() gives a table as
such a CPU must show it.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The runners are user tools, in tools/dosbox; what every test expects
# PELTRAX and NWSIM to write, and the manuals' tables, are in support/.
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "dosbox"))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import dosrun  # noqa: E402
import dosxrun  # noqa: E402

EMULATOR = os.environ.get("PELTRAX_EMULATOR", "dosbox")
if EMULATOR not in ("dosbox", "dosbox-x"):
    raise SystemExit(f"PELTRAX_EMULATOR: unknown emulator {EMULATOR!r}")
CPU = os.environ.get("PELTRAX_CPU") or None
if EMULATOR == "dosbox" and CPU is not None:
    raise SystemExit("PELTRAX_CPU: DOSBox has no CPU models to choose from")
if EMULATOR == "dosbox-x":
    CPU = CPU or dosxrun.DEFAULT_CPU
    if CPU not in dosxrun.CPUS:
        raise SystemExit(f"PELTRAX_CPU: unknown CPU model {CPU!r}")
# The models before the 386 that DOSBox-X has.
OLD_CPU = CPU is not None and CPU.split("_")[0] in ("8086", "80186", "286")

# What PELTRAX and NWSIM say on a CPU before the 386.
NEEDS_386 = b"This program needs a 386 or later\r\n"
PROGRAMS_NEEDING_386 = ("PELTRAX", "NWSIM", "NWSIMX")


def run_session(files, lines, timeout=dosrun.DEFAULT_TIMEOUT, floppy=None):
    """dosrun.run_session or dosxrun.run_session, as chosen above."""
    if EMULATOR == "dosbox":
        return dosrun.run_session(files, lines, timeout=timeout, floppy=floppy)
    return dosxrun.run_session(files, lines, timeout=timeout, floppy=floppy,
                               cpu=CPU)


def program(line):
    """The program a command line runs: "PELTRAX" for "!C:\\PELTRAX.COM x"."""
    words = line.lstrip("!").split()
    if not words:
        return ""
    name = words[0].split("\\")[-1].split(":")[-1].upper()
    return name[:-4] if name.endswith(".COM") else name


def on_this_cpu(expected):
    """A table of (line, output, errorlevel) as this CPU must show it: on
    one before the 386 every PELTRAX and NWSIM line prints NEEDS_386
    (None for an uncaptured line) and ends with ERRORLEVEL 1."""
    if not OLD_CPU:
        return list(expected)
    return [(line, None if line.startswith("!") else NEEDS_386, 1)
            if program(line) in PROGRAMS_NEEDING_386 else (line, out, level)
            for line, out, level in expected]
