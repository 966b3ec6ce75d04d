#!/usr/bin/env python3
# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""Makes the browser page's site.

    site.py --site DIR --stage DIR --page DIR --conf FILE...
            --emulators PACKAGE --license FILE --package ZIP --image IMG
            --version VERSION --esbuild EXE --brotli EXE --gzip EXE
            --programs COM... --modules JS...

SITE ends up holding exactly:
- the files the page loads, each named by its content (the first
  HASH_DIGITS hex digits of its SHA-256 before its extension, so that a
  name always means the same bytes): the DOS PROGRAMs, the CONF files
  one after the other as dosbox.conf (without their comments and blank
  lines, which DOSBox skips), the package's emulator files in
  emulators/, unchanged, and page.js, the page's code: its MODULES,
  main.js first, made one classic script by esbuild, minified, with
  site.js, written beside them in STAGE, which gives each of these
  files by its own name with its name in the site, its size and its
  SHA-256;
- index.html from PAGE's, without its comments but the licence's and
  with its <style> (the one at a line's start) without its comments and
  needless blanks, with those names in place of the plain ones (each
  must stand there, as the page asks for every file at once), the
  SHA-256 of a file in place of its name in an integrity attribute, and
  the SHA-256 of its <style> and of its inline <script> (the ones at a
  line's start) in place of '/*STYLE*/' and '/*SCRIPT*/' in its
  Content-Security-Policy;
- the release's downloads, as the release has them (mkdist.py's
  page_downloads): PELTRAX.ZIP (ZIP), the floppy image peltrax.img
  (IMG), SOURCES.ZIP (PELTRAX's source), README.txt and CHANGELOG.txt;
- the DOS manuals PELTRAX.TXT and NWSIM.TXT, as the package holds
  them, which the page links and puts on DOS's drive C: (site.js gives
  their sizes and SHA-256 too, by their own names);
- LICENSE.txt (PELTRAX's licence), NOTICE.txt from PAGE's
  notice.txt.in (each @NAME@ replaced: VERSION, the package's fields,
  and any file of the page by its own name) followed by
  third-party.txt, and emulators/LICENSE.txt, the package's licence;
- sw.js, the service worker, from PAGE's, with every file above as
  [path, SHA-256] in place of its [/*FILES*/] and a hash of them and of
  the worker in place of its "/*BUILD*/", minified by esbuild: a site
  that changes in any byte has a worker of other bytes, which the
  browser installs anew;
- beside each file of a COMPRESSED kind its copies made by brotli -q 11
  (.br) and gzip -9 -n (.gz), which store no name or time.

The same inputs give the same bytes.
"""

import argparse
import base64
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import zipfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dist"))
from mkdist import page_downloads  # noqa: E402

HASH_DIGITS = 8
# What a server may send compressed: all but the zips, which would not
# shrink.
COMPRESSED = (".html", ".js", ".wasm", ".conf", ".txt", ".TXT", ".COM", ".img")
# The manuals in the DOS package, which the page reads as they are.
MANUALS = ("PELTRAX.TXT", "NWSIM.TXT")
EMULATOR_FILES = ("emulators.js", "wdosbox.js", "wdosbox.wasm")
# How esbuild makes the page's scripts as served.
MINIFIED = ["--minify", "--target=es2022", "--charset=utf8", "--legal-comments=none",
            "--log-level=warning"]


def fail(message):
    sys.exit(f"site.py: {message}")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def content_name(name, data):
    stem, ext = os.path.splitext(name)
    return f"{stem}.{sha256(data)[:HASH_DIGITS]}{ext}"


def bundle(args, named):
    """page.js: the page's modules and site.js, made one by esbuild, in
    STAGE/web, so that the bundle names each module as web/NAME."""
    shutil.rmtree(args.stage, ignore_errors=True)
    modules = os.path.join(args.stage, "web")
    os.makedirs(modules)
    for module in args.modules:
        shutil.copy(module, modules)
    files = {n: {"path": p, "size": len(d), "sha256": sha256(d)}
             for n, (p, d) in named.items()}
    with open(os.path.join(modules, "site.js"), "w", encoding="utf-8") as f:
        f.write("// The files the page loads, by their own names: each with its "
                "name in the site,\n// its size and its SHA-256, as the build "
                "made them.\nexport const SITE = " +
                json.dumps(files, indent=2) + ";\n")
    main = "web/" + os.path.basename(args.modules[0])
    run = subprocess.run([args.esbuild, main, "--bundle", "--format=iife", *MINIFIED,
                          "--banner:js=" + banner("its modules (web/ in SOURCES.ZIP), made one"),
                          "--outfile=page.js"], cwd=args.stage)
    if run.returncode:
        fail("esbuild could not bundle the page's modules")
    return read(os.path.join(args.stage, "page.js"))


def banner(what):
    """The lines on top of a script of the page's that esbuild made: its
    licence and what it is (WHAT, of PELTRAX's browser page)."""
    # The tags are written in two strings so that a licence scan of this
    # file does not take them for this file's own.
    return ("// SPDX-" "FileCopyrightText: Copyright (c) 2026 The PELTRAX developers\n"
            "// SPDX-" f"License-Identifier: MIT\n// PELTRAX's browser page: {what} "
            "by esbuild.")


def bare_conf(data):
    """dosbox.conf without its comment lines and blank lines."""
    lines = data.decode("ascii").splitlines()
    return "".join(line + "\n" for line in lines
                   if line.strip() and not line.lstrip().startswith("#")).encode("ascii")


def bare_style(css):
    """A style sheet without its comments and the blanks CSS does not need
    (none of its strings holds two blanks or one of {};:, and no selector
    a colon with a blank before it). The blank after a comma stays: a
    browser keeps a value with var() as it is written."""
    css = re.sub(r"\s+", " ", re.sub(r"/\*.*?\*/", "", css, flags=re.S))
    css = re.sub(r" ?([{};]) ?", r"\1", css).replace(": ", ":")
    return css.replace(";}", "}").strip()


def sri(data):
    return "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode()


def minified(args, path, text):
    run = subprocess.run([args.esbuild, *MINIFIED], input=text.encode("utf-8"),
                         capture_output=True)
    if run.returncode:
        fail(f"esbuild could not minify {path}: {run.stderr.decode(errors='replace')}")
    return run.stdout.decode("utf-8")


def page_html(args, path, named):
    html = read(path).decode("utf-8")
    # The page as served: its comments (but the licence's), its style's
    # and its guard's are for who reads the source.
    html = re.sub(r"^<style>(.*?)</style>", lambda m: f"<style>{bare_style(m.group(1))}</style>",
                  html, flags=re.S | re.M)
    html = re.sub(r"^<script>(.*?)</script>",
                  lambda m: f"<script>{minified(args, path, m.group(1)).strip()}</script>",
                  html, flags=re.S | re.M)
    html = re.sub(r"<!--(?! SPDX-).*?-->\n?", "", html, flags=re.S)
    for name, (site_name, data) in named.items():
        if f'="{name}"' not in html:
            fail(f"{path} does not ask for {name}")
        html = html.replace(f'integrity="{name}"', f'integrity="{sri(data)}"')
        html = html.replace(f'="{name}"', f'="{site_name}"')
    for tag, mark in (("style", "STYLE"), ("script", "SCRIPT")):
        found = re.findall(rf"^<{tag}>(.*?)</{tag}>", html, re.S | re.M)
        if len(found) != 1 or html.count(f"'/*{mark}*/'") != 1:
            fail(f"{path} needs one <{tag}> and one '/*{mark}*/' in its policy")
        html = html.replace(f"'/*{mark}*/'", f"'{sri(found[0].encode())}'")
    return html.encode("utf-8")


def notice(args, named, package):
    fields = {"VERSION": args.version, **{
        "EMULATORS_" + k.upper(): str(package[k])
        for k in ("name", "version", "license", "author")}}
    fields["EMULATORS_REPOSITORY"] = re.sub(r"^git\+|\.git$", "",
                                            package["repository"]["url"])
    fields["EMULATORS_PIN"] = f"{package['name']}@{package['version']}"
    fields.update({n: p for n, (p, _) in named.items()})
    template = read(os.path.join(args.page, "notice.txt.in")).decode("ascii")

    def field(m):
        if m.group(1) not in fields:
            fail(f"notice.txt.in names @{m.group(1)}@, which the site has not")
        return fields[m.group(1)]

    text = re.sub(r"@([\w./-]+)@", field, template)
    third_party = read(os.path.join(args.page, "third-party.txt")).decode("ascii")
    return (text + "\n\n" + third_party).encode("ascii")


def worker(args, path, files):
    text = read(path).decode("utf-8")
    for mark in ("[/*FILES*/]", '"/*BUILD*/"'):
        if text.count(mark) != 1:
            fail(f"{path} has no single {mark}")
    entries = [[p, sha256(files[p])] for p in sorted(files)]
    build = sha256(json.dumps([entries, text]).encode())[:16]
    text = text.replace("[/*FILES*/]", "[\n" + ",\n".join(map(json.dumps, entries)) + "\n]")
    text = text.replace('"/*BUILD*/"', json.dumps(build))
    what = "its service worker (web/sw.js in SOURCES.ZIP), minified"
    return (banner(what) + "\n" + minified(args, path, text)).encode("utf-8")


def compress(args, path):
    for tool, ext in ((args.brotli, ".br"), (args.gzip, ".gz")):
        flags = ["-q", "11"] if ext == ".br" else ["-9", "-n"]
        with open(path + ext, "wb") as out:
            if subprocess.run([tool, *flags, "-c", path], stdout=out).returncode:
                fail(f"could not compress {path}")


def main():
    ap = argparse.ArgumentParser()
    for option in ("site", "stage", "page", "emulators", "license",
                   "package", "image", "version", "esbuild", "brotli", "gzip"):
        ap.add_argument("--" + option, required=True)
    ap.add_argument("--conf", nargs="+", required=True)
    ap.add_argument("--programs", nargs="+", required=True)
    ap.add_argument("--modules", nargs="+", required=True)
    args = ap.parse_args()

    dist = os.path.join(args.emulators, "dist")
    with open(os.path.join(args.emulators, "package.json"), encoding="utf-8") as f:
        package = json.load(f)

    # The files the page loads, by their own names: (name in the site, bytes).
    named = {}
    for name, paths in ([("dosbox.conf", args.conf)] +
                        [(os.path.basename(p), [p]) for p in args.programs] +
                        [("emulators/" + f, [os.path.join(dist, f)]) for f in EMULATOR_FILES]):
        data = b"".join(map(read, paths))
        if name == "dosbox.conf":
            data = bare_conf(data)
        named[name] = (content_name(name, data), data)
    package_zip = read(args.package)
    with zipfile.ZipFile(args.package) as z:
        manuals = {n: z.read("DOC/PELTRAX/" + n) for n in MANUALS}
    code = bundle(args, {**named, **{n: (n, d) for n, d in manuals.items()}})
    named["page.js"] = (content_name("page.js", code), code)

    files = {site_name: data for site_name, data in named.values()}
    files["index.html"] = page_html(args, os.path.join(args.page, "index.html"), named)
    files["LICENSE.txt"] = read(args.license)
    files["emulators/LICENSE.txt"] = read(os.path.join(args.emulators, "LICENSE"))
    files["NOTICE.txt"] = notice(args, named, package)
    files.update(page_downloads(package_zip, read(args.image)))
    files.update(manuals)
    files["sw.js"] = worker(args, os.path.join(args.page, "sw.js"), files)

    # The site folder itself stays: the build may run in it.
    for entry in os.listdir(args.site):
        path = os.path.join(args.site, entry)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        else:
            os.remove(path)
    for name, data in sorted(files.items()):
        path = os.path.join(args.site, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        if name.endswith(COMPRESSED):
            compress(args, path)


if __name__ == "__main__":
    main()
