#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""Writes, as one C++ header, what the C++ tests take from this folder:
the usage text as the host program prints it, and its --help and
--version (texts.py) and the
manuals' tables (doc_tables.py), each line as written and as a pattern.

    cxx.py OUT
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
import doc_tables  # noqa: E402
import texts  # noqa: E402


def c_string(s):
    """s as a C++ string literal."""
    out = []
    for c in s:
        if c in '"\\':
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif " " <= c <= "~":
            out.append(c)
        else:
            out.append("\\%03o" % ord(c))
    return '"' + "".join(out) + '"'


def rows(name, table, words):
    """A table of (command, level, lines) as a C++ vector of DocRow."""
    out = [f"inline const std::vector<DocRow> {name} = {{"]
    for command, level, lines in table:
        shown = ", ".join("{%s, %s}" % (c_string(line),
                                         c_string(doc_tables.pattern(line, words)))
                          for line in lines)
        out.append("\t{%d, %s, {%s}}," % (-1 if level is None else level,
                                          c_string(command), shown))
    return out + ["};"]


def header():
    # A table laid out wrong fails the tests that read it, not the build.
    try:
        messages = [("", lvl, lines)
                    for lvl, lines in doc_tables.peltrax_messages()]
        answers = doc_tables.nwsim_answers()
        fault = ""
    except doc_tables.DocTableError as e:
        messages, answers, fault = [], [], str(e)
    return "\n".join([
        "/* Made by tests/support/cxx.py from texts.py and doc_tables.py",
        " * there. */",
        "#ifndef TESTS_SUPPORT_H",
        "#define TESTS_SUPPORT_H",
        "",
        "#include <string>",
        "#include <vector>",
        "",
        "/* The usage text as the host program prints it. */",
        "inline constexpr char USAGE_AS_PRINTED[] = "
        + c_string(texts.on_the_host(texts.USAGE)) + ";",
        "/* The host program's --help and --version. */",
        "inline constexpr char HELP_AS_PRINTED[] = " + c_string(texts.HOST_HELP) + ";",
        "inline constexpr char VERSION_AS_PRINTED[] = " + c_string(texts.HOST_VERSION) + ";",
        "",
        "/* A row of a manual's table: its ERRORLEVEL (-1 for the error code",
        " * that its message shows in hex, the pattern's group 1), its command",
        " * in a table that has one, and each line it shows. */",
        "struct DocLine {",
        "\tstd::string text, pattern;",
        "};",
        "struct DocRow {",
        "\tint level;",
        "\tstd::string command;",
        "\tstd::vector<DocLine> lines;",
        "};",
        "",
        "/* What keeps the tables from being read, or nothing. */",
        "inline constexpr char DOC_TABLE_FAULT[] = " + c_string(fault) + ";",
        "/* doc/PELTRAX.TXT's messages and ERRORLEVELs. */",
        *rows("PELTRAX_MESSAGES", messages, doc_tables.PELTRAX_WORDS),
        "/* doc/NWSIM.TXT's answers on the default workstation. */",
        *rows("NWSIM_ANSWERS", answers, ()),
        "",
        "#endif",
        ""])


if __name__ == "__main__":
    out = sys.argv[1]
    with open(out + ".tmp", "w", encoding="ascii") as f:
        f.write(header())
    os.replace(out + ".tmp", out)
