#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The notice of the built page (build/web) names every work that the
emulator's files carry: each file of the site is one the table below
knows, and for each emulator file the works whose marks it holds (its
own strings, or the names of the functions that the package lists for
it in its *.symbols file) are exactly those that NOTICE.txt lists under
that file, each with its entry and licence text in the notice's
second part, the works' own.
The files the site does not ship are read from the package."""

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
    # Named in settings only: the notice says so.
    "Munt (mt32emu)": [b"mt32.romdir"],
    "FluidSynth": [b"FluidSynth"],
    "libslirp": [b"slirp"],
    "libpcap": [b"pcap"],
}
# How the second part heads each work's entry, where it is not its name.
ENTRIES = {
    "the package's own code": "The package's own code",
    "SDL 2.32.10": "SDL 2.32.10", "khash": "khash (klib, in gl4es)",
    "the LZMA SDK": "LZMA SDK (in PhysicsFS)", "Zstandard": "Zstandard (zstd)",
    "Opus": "Opus (libopus)", "dr_flac": "dr_flac, dr_mp3 and dr_wav",
    "dr_mp3": "dr_flac, dr_mp3 and dr_wav", "dr_wav": "dr_flac, dr_mp3 and dr_wav",
    "the Speex resampler": "Speex resampler (speexdsp)",
    "the adlibemu OPL emulator": "adlibemu",
    "YM3812": "MAME's sound cores", "YMF262": "MAME's sound cores",
    "YM2151": "MAME's sound cores", "SAA1099": "MAME's sound cores",
    "SN76496": "MAME's sound cores",
    "Voodoo Graphics": "MAME's Voodoo Graphics emulation",
    "Neko Project II": "Neko Project II's sound generators",
    "the Bochs NE2000": "The Bochs NE2000",
    "the FreeDOS code page fonts": "The FreeDOS code page fonts",
    "emmalloc": "The Emscripten runtime and libraries (emmalloc among them)",
    "the Emscripten runtime":
        "The Emscripten runtime and libraries (emmalloc among them)",
    "musl": "musl (Emscripten's C library)",
    "LLVM's libc++ and libc++abi":
        "LLVM's libc++ and libc++abi (Emscripten's C++ library)",
    "MiniLZ4": "MiniLZ4, \"based off of node-lz4\"",
    "browser-pack's prelude": "browser-pack's prelude (browserify)",
    "the process shim": "process, the shim for browsers",
    "Munt (mt32emu)": "Named only", "FluidSynth": "Named only",
    "libslirp": "Named only", "libpcap": "Named only",
}
# The emulator files the page may ship, and the package's list of the
# functions in each program.
EMULATOR_FILES = {
    "emulators/emulators.js": None,
    "emulators/wdosbox.js": None,
    "emulators/wdosbox.wasm": "wdosbox.js.symbols",
}
# PELTRAX's own files (files.js the build's list of the site's files),
# and the notices.
OWN_FILES = {"PELTRAX.COM", "NWSIM.COM", "LICENSE.txt", "NOTICE.txt",
             "emulators/LICENSE.txt", "files.js"}
# Where the notice's second part, the works' entries and the licences'
# texts, begins.
SECOND_PART = "The works that the emulator's files carry\n"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def words(text):
    return " ".join(text.split())


def site_files():
    return sorted(os.path.relpath(os.path.join(d, f), WEB_DIR)
                  for d, _, files in os.walk(WEB_DIR) for f in files)


def own_page_files():
    """The page's own sources, which the site holds under their names."""
    web = os.path.join(SOURCE, "web")
    return {n for n in os.listdir(web) if n.endswith((".html", ".js", ".conf"))}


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


class Notice(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        text = read(os.path.join(WEB_DIR, "NOTICE.txt")).decode("ascii")
        cls.notice, second, cls.third_party = text.partition(SECOND_PART)
        assert second, "NOTICE.txt has no second part"
        cls.lists = listed(cls.notice)

    def carried(self, name):
        """The works a file carries: as served if the site ships it,
        else as the package has it, since the notice covers each file
        the page may load."""
        if os.path.exists(os.path.join(WEB_DIR, name)):
            data = [served(name)[1]]
        else:
            data = [read(os.path.join(PACKAGE, os.path.basename(name)))]
        symbols = EMULATOR_FILES[name]
        if symbols and os.path.exists(os.path.join(PACKAGE, symbols)):
            data.append(read(os.path.join(PACKAGE, symbols)))
        return sorted(w for w, marks in WORKS.items()
                      if any(m in d for m in marks for d in data))

    def test_every_file_of_the_site_is_known(self):
        known = OWN_FILES | own_page_files() | set(EMULATOR_FILES)
        for name in site_files():
            with self.subTest(name):
                self.assertIn(served(name)[0], known,
                              "a file the notice's table does not know")

    def test_each_emulator_file_lists_the_works_it_carries(self):
        self.assertIn("emulators/emulators.js", site_files())
        for name in EMULATOR_FILES:
            with self.subTest(name):
                carried = self.carried(name)
                self.assertIn(name, self.lists, "NOTICE.txt has no list for it")
                text = self.lists[name]
                named = sorted(w for w in WORKS if names_in(text, w))
                self.assertEqual(named, carried)

    def test_every_work_has_its_entry_and_licence_text(self):
        entries = set(re.findall(r"^(\S.*)$", self.third_party, re.M))
        for work in WORKS:
            with self.subTest(work):
                heading = ENTRIES.get(work, work)
                self.assertTrue(any(e.startswith(heading) for e in entries),
                                heading)
        for licence, text in (
                ("MIT", "Permission is hereby granted, free of charge"),
                ("BSD-3-Clause", "Neither the name of the copyright holder"),
                ("Zlib", "This software is provided 'as-is'"),
                ("LGPL-2.1", "GNU LESSER GENERAL PUBLIC LICENSE\n"
                             "                       Version 2.1"),
                ("AGPL-3.0", "GNU AFFERO GENERAL PUBLIC LICENSE\n"
                             "                       Version 3"),
                ("Apache-2.0 WITH LLVM-exception", "LLVM Exceptions to the "
                                                   "Apache 2.0 License")):
            with self.subTest(licence):
                self.assertIn("\n" + licence + "\n" + "-" * len(licence) + "\n",
                              self.third_party)
                self.assertIn(text, self.third_party)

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
