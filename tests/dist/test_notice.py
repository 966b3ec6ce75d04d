#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""The notice of the built page (build/web) names exactly the works that
the emulator's files it ships carry: each file of the site is one the
table below knows, and for each emulator file the site holds the works
whose marks it holds (its own strings, or the names of the functions
that the package lists for it in its *.symbols file) are exactly those
that NOTICE.txt lists under that file. The notice's second part has an
entry for each of those works and for no other, and the text of each
licence those entries name and of no other."""

import gzip
import os
import re
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
WEB_DIR = os.environ.get("PELTRAX_WEB_DIR", os.path.join(SOURCE, "build", "web"))
PACKAGE = os.path.join(SOURCE, "node_modules", "emulators", "dist")

# Each work by the name the notice gives it, with the marks that show it:
# any one of them in a file (or in its symbols) means the file carries it.
# The table also knows the works of the package's DOSBox-X build, which
# the site does not ship, so that a shipped file that carries one, or a
# notice that names one, is caught.
WORKS = {
    "DOSBox-X": [b"The DOSBox-X Team"],
    "DOSBox": [b"The DOSBox Team"],
    "the package's own code": [b"jsdos"],
    "SDL 2.32.10": [b"SDL-release-2.32.10", b"SDL2 version"],
    "gl4es": [b"gl4es_"],
    "khash": [b"kh_put_"],
    "libzip": [b"Multi-disk zip archives not supported"],
    "zlib 1.3.1": [b"invalid distance too far back"],
    "PhysicsFS": [b"PhysFS directory", b"PHYSFS_"],
    "the LZMA SDK": [b"physfs_lzmasdk"],
    "miniz": [b"tinfl_decompress", b"mz_inflate"],
    "libchdr": [b"chd_get_metadata"],
    "Zstandard": [b"ZSTD_"],
    "Opus": [b"opus_decode", b"silk_"],
    "opusfile": [b"libopusfile"],
    "libogg": [b"ogg_stream_"],
    "stb_vorbis": [b"stb_vorbis"],
    "dr_flac": [b"drflac_"],
    "dr_mp3": [b"drmp3_"],
    "dr_wav": [b"drwav_"],
    "the Speex resampler": [b"speex_resampler_"],
    "Nuked OPL3": [b"NukedOPL"],
    "ESFMu": [b"ESFMu"],
    "the adlibemu OPL emulator": [b"OPL2::operator_advance"],
    "MAME's sound cores": [b"MAMEOPL", b"saa1099_device", b"sn76496_base_device",
                           b"ym2151_device"],
    "YM3812": [b"MAMEOPL2"],
    "YMF262": [b"MAMEOPL3"],
    "YM2151": [b"ym2151_device"],
    "SAA1099": [b"saa1099_device"],
    "SN76496": [b"sn76496_base_device"],
    "Voodoo Graphics": [b"Voodoo 3Dfx"],
    "reSID": [b"SID2::"],
    "Neko Project II": [b"opngen_setreg"],
    "the Bochs NE2000": [b"bx_ne2k_c"],
    "RetroWave": [b"retrowave_init"],
    "the FreeDOS code page fonts": [b"CPIadd"],
    "musl": [b"-+   0X0x"],
    "LLVM's libc++ and libc++abi": [b"NSt3__2", b"__cxxabiv1"],
    "emmalloc": [b"emmalloc_"],
    "the Emscripten runtime": [b"ENVIRONMENT_IS_WORKER"],
    "core-js 3.30.0": [b"core-js/blob/v3.30.0", b"3.30.0\",mode"],
    "MiniLZ4": [b"mini-lz4"],
    "browser-pack's prelude": [b"MODULE_NOT_FOUND"],
    "the process shim": [b"process.binding is not supported"],
}
# How the second part heads each work's entry, where it is not its name.
ENTRIES = {
    "the package's own code": "The package's own code",
    "the adlibemu OPL emulator": "adlibemu",
    "YM3812": "MAME's sound cores", "YMF262": "MAME's sound cores",
    "YM2151": "MAME's sound cores", "SAA1099": "MAME's sound cores",
    "SN76496": "MAME's sound cores",
    "emmalloc": "The Emscripten runtime and libraries (emmalloc among them)",
    "the Emscripten runtime":
        "The Emscripten runtime and libraries (emmalloc among them)",
    "musl": "musl (Emscripten's C library)",
    "LLVM's libc++ and libc++abi":
        "LLVM's libc++ and libc++abi (Emscripten's C++ library)",
    "MiniLZ4": "MiniLZ4, \"based off of node-lz4\"",
    "browser-pack's prelude": "browser-pack's prelude (browserify)",
    "the process shim": "process, the shim for browsers",
}
# The licences whose texts the second part carries: how an entry names
# each (as an SPDX name), and words of its text. GPL-2.0's text is the
# package's own LICENSE.txt.
LICENCES = {
    "MIT": (r"MIT", "Permission is hereby granted, free of charge"),
    "BSD-3-Clause": (r"BSD-3-Clause",
                     "Neither the name of the copyright holder"),
    "Zlib": (r"Zlib", "This software is provided 'as-is'"),
    "LGPL-2.1": (r"LGPL-2\.1(?:-only|-or-later)",
                 "GNU LESSER GENERAL PUBLIC LICENSE\n"
                 "                       Version 2.1"),
    "AGPL-3.0": (r"AGPL-3\.0(?:-only|-or-later)",
                 "GNU AFFERO GENERAL PUBLIC LICENSE\n"
                 "                       Version 3"),
    "Apache-2.0 WITH LLVM-exception": (
        r"Apache-2\.0 WITH LLVM-exception",
        "LLVM Exceptions to the Apache 2.0 License"),
}
# The emulator files the page may ship, by their names in the package,
# and the package's list of the functions in each program.
EMULATOR_FILES = {
    "emulators/emulators.js": None,
    "emulators/wdosbox.js": None,
    "emulators/wdosbox.wasm": "wdosbox.js.symbols",
}
# PELTRAX's own files (page.js the page's code, made from its modules;
# the release's downloads, SOURCES.ZIP its source among them, and its
# manuals), and the notices.
OWN_FILES = {"index.html", "page.js", "sw.js", "dosbox.conf", "PELTRAX.COM",
             "NWSIM.COM", "LICENSE.txt", "NOTICE.txt", "emulators/LICENSE.txt",
             "SOURCES.ZIP", "PELTRAX.ZIP", "peltrax.img", "README.txt",
             "CHANGELOG.txt", "PELTRAX.TXT", "NWSIM.TXT"}
# What esbuild writes into a bundle of its own code (its runtime's
# helpers) where a module needs them: page.js, which it makes from
# PELTRAX's modules, must carry none, or its licence would be due.
ESBUILD_HELPERS = [b"__defProp", b"__commonJS", b"__toESM", b"__export",
                   b"__publicField", b"__async", b"__require"]
# A name in the site with its content's hash, NAME.HASH.EXT.
NAMED = re.compile(r"\.[0-9a-f]{8}(?=\.[^./]+$)")
# Where the notice's second part, the works' entries and the licences'
# texts, begins, and where in it the licences' texts begin.
SECOND_PART = "The works that the emulator's files carry\n"
LICENCE_TEXTS = "\nThe licences' texts\n"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def words(text):
    return " ".join(text.split())


def site_files():
    return sorted(os.path.relpath(os.path.join(d, f), WEB_DIR)
                  for d, _, files in os.walk(WEB_DIR) for f in files)


def plain(name):
    """A site file's own name, without its content's hash."""
    return NAMED.sub("", name)


def served(name):
    """A site file's bytes, a compressed copy's as they unpack."""
    data = read(os.path.join(WEB_DIR, name))
    if name.endswith(".gz"):
        return name[:-3], gzip.decompress(data)
    if name.endswith(".br"):
        return name[:-3], None  # checked as the file it copies
    return name, data


def listed(notice):
    """NOTICE.txt's list of works under each emulator file: the text of
    the indented lines after the line that names the file."""
    lists = {}
    lines = notice.split("\n")
    for i, line in enumerate(lines):
        m = re.match(r"(emulators/\S+) \(the package's dist/", line)
        if not m:
            continue
        body = []
        for later in lines[i + 1:]:
            if later.startswith("    ") or (not body and later
                                           and not later[0].isspace()):
                body.append(later)
            else:
                break
        # The heading may wrap: the list is the indented part.
        lists[m.group(1)] = words(" ".join(l for l in body
                                           if l.startswith("    ")))
    return lists


def names_in(text, name):
    return re.search(r"(?<![\w-])" + re.escape(name) + r"(?![\w-])", text)


def entries(works):
    """The second part's entries: each paragraph with indented lines,
    as its heading (its first line) and its indented lines."""
    found = []
    for para in works.split("\n\n"):
        lines = para.strip("\n").split("\n")
        body = [l.strip() for l in lines if l.startswith("    ")]
        if body:
            found.append((lines[0], body))
    return found


def heads(heading, work):
    """Whether an entry's heading is the one of that work: its heading
    for it, alone or followed by more words."""
    head = ENTRIES.get(work, work)
    return heading == head or heading.startswith(head + " ")


def emulator_files():
    """The emulator files the site ships, by the names the page loads."""
    return sorted(n for n in {re.sub(r"\.(br|gz)$", "", n) for n in site_files()
                              if n.startswith("emulators/")} if plain(n) not in OWN_FILES)


class Notice(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        text = read(os.path.join(WEB_DIR, "NOTICE.txt")).decode("ascii")
        cls.notice, second, cls.third_party = text.partition(SECOND_PART)
        assert second, "NOTICE.txt has no second part"
        cls.works, texts, cls.licence_texts = cls.third_party.partition(
            LICENCE_TEXTS)
        assert texts, "the notice's second part has no licences' texts"
        cls.lists = listed(cls.notice)
        cls.shipped = emulator_files()
        cls.all_carried = set()
        for name in cls.shipped:
            if plain(name) in EMULATOR_FILES:
                cls.all_carried.update(cls.carried(name))

    @staticmethod
    def carried(name):
        """The works a file of the site carries, as it is served; a
        program's symbols are the package's list for its own file, so
        they count only while the site's copy is that file unchanged."""
        data = [served(name)[1]]
        symbols = EMULATOR_FILES[plain(name)]
        if symbols:
            assert data[0] == read(os.path.join(PACKAGE, os.path.basename(
                plain(name)))), name + " is not the package's file"
            data.append(read(os.path.join(PACKAGE, symbols)))
        return sorted(w for w, marks in WORKS.items()
                      if any(m in d for m in marks for d in data))

    def test_every_file_of_the_site_is_known(self):
        known = OWN_FILES | set(EMULATOR_FILES)
        for name in site_files():
            with self.subTest(name):
                self.assertIn(plain(served(name)[0]), known,
                              "a file the notice's table does not know")

    def test_each_emulator_file_lists_the_works_it_carries(self):
        self.assertIn("emulators/emulators.js", map(plain, self.shipped))
        self.assertEqual(sorted(self.lists), self.shipped,
                         "the notice lists a file the site does not ship, "
                         "or none for one it ships")
        for name in self.shipped:
            with self.subTest(name):
                text = self.lists[name]
                named = sorted(w for w in WORKS if names_in(text, w))
                self.assertEqual(named, self.carried(name))

    def test_the_entries_are_those_of_the_works_carried(self):
        found = entries(self.works)
        for work in sorted(self.all_carried):
            with self.subTest(work):
                self.assertTrue(any(heads(h, work) for h, _ in found),
                                ENTRIES.get(work, work))
        for heading, body in found:
            with self.subTest(heading):
                self.assertTrue(
                    any(heads(heading, w) for w in self.all_carried),
                    "an entry for a work that no shipped file carries")
                # An entry for several works gives each a line of its own.
                for line in body:
                    for work in WORKS:
                        if line.startswith((work + " (", work + ":")):
                            self.assertIn(work, self.all_carried, line)

    def test_the_licence_texts_are_those_the_entries_name(self):
        said = " ".join(" ".join(body) for _, body in entries(self.works))
        headings = {h for h, rule in re.findall(r"^(\S.*)\n(-+)\n",
                                                 self.licence_texts, re.M)
                    if len(rule) == len(h)}
        for licence, (name, text) in LICENCES.items():
            with self.subTest(licence):
                named = re.search(r"(?<![\w-])" + name + r"(?![\w-])", said)
                self.assertEqual(licence in headings, bool(named),
                                 "a licence's text without a work under it, "
                                 "or a work's licence without its text")
                if named:
                    self.assertIn(text, self.licence_texts)
        self.assertLessEqual(headings, set(LICENCES), "a text the table "
                             "does not know")

    def test_the_page_code_carries_nothing_of_esbuild(self):
        [code] = [n for n in site_files() if plain(n) == "page.js"]
        data = served(code)[1]
        self.assertEqual([h for h in ESBUILD_HELPERS if h in data], [])

    def test_the_package_its_licence_and_the_change_are_stated(self):
        notice = words(self.notice)
        for said in ("npm package emulators 8.4.2 ",
                     "package's licence is GPL-2.0-only",
                     "tagged v8.4.2",
                     "GPL-2.0 section 3",
                     "written offer",
                     "PELTRAX makes no offer on anyone's behalf",
                     "LGPL-2.1 section 6"):
            self.assertIn(said, notice)
        self.assertIn("Nothing: PELTRAX changed no file of the package.", notice)


if __name__ == "__main__":
    unittest.main()
