# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""What PELTRAX and NWSIM write under DOS, byte for byte (CR LF, bell)."""

USAGE = (b"PELTRAX V1.1\r\n"
         b"Usage : PELTRAX D:[=PATH]\r\n"
         b" or   : PELTRAX [D:=]PATH\r\n"
         b" or   : PELTRAX -DEL [D:]\r\n"
         b" or   : PELTRAX ? [D:]")
REFUSAL = b"\r\nWrong NetWare Shell Version\r\n\x07"
ASSIGNED = b"Assign root successfull\r\n"
DELETED = b"Delete root successfull\r\n"
NO_ROOT = b"No root assigned"
INSTALLED = b"NWSIM installed: NetWare shell 3.26\r\n"
REMOVED = b"NWSIM removed\r\n"
NWSIM_USAGE = (
    b"NWSIM 1.1: a simulated NetWare workstation shell\r\n"
    b"Install:  NWSIM [/V:3.26] [/D:F] [/L:ABC] [/M:G=SYS:LOGIN]...\r\n"
    b"                [/S:SYS:HOME\\USER]...\r\n"
    b"  /V shell version, /D default drive, /L local drives,\r\n"
    b"  /M map a drive (at most 8), /S add a server directory\r\n"
    b"While resident:\r\n"
    b"  NWSIM /CD F:PATH  change a network drive's directory\r\n"
    b"  NWSIM /FAIL:98    the next drive-root request fails with code 98 "
    b"(hex)\r\n"
    b"  NWSIM /LIST       show the drive table\r\n"
    b"  NWSIM /UNLOAD     remove NWSIM from memory\r\n")


def depth(n):
    return b"You are %d level(s) below the assigned root" % n


def installed(version):
    return b"NWSIM installed: NetWare shell %s\r\n" % version.encode()


def nwsim_says(text):
    """One of NWSIM's one-line messages."""
    return b"NWSIM: " + text.encode("cp437") + b"\r\n"


def shown_lines(out):
    """What a run shows, line by line, without the bell and blank
    lines."""
    text = out.replace(b"\x07", b"").replace(b"\r", b"").decode("cp437")
    return [line for line in text.split("\n") if line]
