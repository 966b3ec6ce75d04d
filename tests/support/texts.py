#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""What PELTRAX and NWSIM write, byte for byte as DOS gets it (CR LF,
bell), for every test that checks it.

    texts.py     prints, as JSON, the texts the browser tests read: the
                 usage text and NWSIM's listing of the default
                 workstation, as the page shows them (LF line ends)

The C++ tests get the usage text and the host program's --help and
--version through the header cxx.py writes;
on_the_host() gives any of them as the host program writes it.
"""

import json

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
# The host program's --help and --version, as GNU programs answer them
# (help2man reads them); LF line ends, as the host writes them.
HOST_HELP = ("Usage: peltrax D:[=PATH]\n"
             "  or:  peltrax [D:=]PATH\n"
             "  or:  peltrax -DEL [D:]\n"
             "  or:  peltrax ? [D:]\n"
             "Assign, delete or report the root of a NetWare network drive, on a\n"
             "simulated workstation shell.\n"
             "\n"
             "Options:\n"
             "  -h, --help     print this help and exit\n"
             "      --version  print the version and exit\n")
HOST_VERSION = ("peltrax 1.1\n"
                "Copyright (C) 2026 The PELTRAX developers\n"
                "License: MIT\n"
                "This is free software: you are free to change and redistribute it.\n"
                "There is NO WARRANTY, to the extent permitted by law.\n")
# The last lines of NWSIM /LIST: the default workstation's server.
SERVER = (b"Server: SYS: SYS:PUBLIC SYS:PUBLIC\\UTIL SYS:LOGIN SYS:HOME "
          b"SYS:HOME\\GUEST\r\n"
          b"        SYS:HOME\\GUEST\\DOCS DATA: DATA:SHARED\r\n")


def depth(n):
    return b"You are %d level(s) below the assigned root" % n


def installed(version):
    return b"NWSIM installed: NetWare shell %s\r\n" % version.encode()


def nwsim_says(text):
    """One of NWSIM's one-line messages."""
    return b"NWSIM: " + text.encode("cp437") + b"\r\n"


def listing(*drives, version=b"3.26"):
    """NWSIM /LIST on the default workstation with the drives after C:
    (each a line, "F: SYS:PUBLIC"), under a shell of version."""
    return (b"NetWare shell " + version + b", default drive F:\r\n"
            b"A: local\r\nB: local\r\nC: local\r\n" +
            b"".join(d + b"\r\n" for d in drives) + SERVER)


def on_the_host(text):
    """A text as the host program and the page show it: LF line ends."""
    return text.replace(b"\r\n", b"\n").decode("cp437")


def shown_lines(out):
    """What a run shows, line by line, without the bell and blank
    lines."""
    text = out.replace(b"\x07", b"").replace(b"\r", b"").decode("cp437")
    return [line for line in text.split("\n") if line]


if __name__ == "__main__":
    print(json.dumps({"usage": on_the_host(USAGE),
                      "listing": on_the_host(listing(b"F: SYS:PUBLIC"))}))
