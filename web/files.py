#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""Lists the files of the browser page's site, for the page and for its
service worker.

    files.py SITE WORKER

Writes SITE/files.js, a module with the size of every file of SITE, by
its path in the site (the page counts its loading against them), and
SITE/sw.js from WORKER, with the site's files in place of its
[/*FILES*/], each as [path, SHA-256 of its bytes], and a name made from
all of them in place of its "/*CACHE*/": a site that changes in any
byte has a worker of other bytes, which the browser installs anew, and a
cache of another name. Compressed copies (.br, .gz) are the same files
and are left out; so is sw.js, which the browser keeps itself, and
SOURCES.ZIP, PELTRAX's source, a download that the page does not need
(the release puts its own in its zip of the site).
"""

import hashlib
import json
import os
import sys


def site_files(site):
    for top, dirs, names in os.walk(site):
        dirs.sort()
        for name in sorted(names):
            path = os.path.relpath(os.path.join(top, name), site)
            yield path.replace(os.sep, "/")


def main():
    site, worker = sys.argv[1:]
    listed = [p for p in site_files(site)
              if not p.endswith((".br", ".gz"))
              and p not in ("files.js", "sw.js", "SOURCES.ZIP")]
    sizes = {p: os.path.getsize(os.path.join(site, p)) for p in listed}
    with open(os.path.join(site, "files.js"), "w", encoding="utf-8") as f:
        f.write("// The site's files and their sizes in bytes, as the build "
                "made them.\nexport const SIZES = {\n" +
                ",\n".join(f"  {json.dumps(p)}: {n}" for p, n in sizes.items()) +
                "\n};\n")
    listed.append("files.js")
    entries = []
    for p in sorted(listed):
        with open(os.path.join(site, p), "rb") as f:
            entries.append([p, hashlib.sha256(f.read()).hexdigest()])
    text = open(worker, encoding="utf-8").read()
    for mark in ("[/*FILES*/]", '"/*CACHE*/"'):
        if text.count(mark) != 1:
            sys.exit(f"files.py: {worker} has no single {mark}")
    name = hashlib.sha256(json.dumps(entries).encode()).hexdigest()[:16]
    text = text.replace("[/*FILES*/]", "[\n" + ",\n".join(map(json.dumps, entries)) + "\n]")
    text = text.replace('"/*CACHE*/"', json.dumps("peltrax-" + name))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
