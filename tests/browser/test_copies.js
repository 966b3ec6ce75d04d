// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The site's compressed copies, as the build made them:
//
//     node test_copies.js SITE_DIR
//
// Every copy (.br, .gz) decompresses to the file it stands beside, and is
// what brotli -q 11 or gzip -9 -n makes of that file now, so the build's
// bytes do not depend on when or where it ran; a .gz stores no name and
// no time. Each file but the source's zip has both.
"use strict";

const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { siteFiles } = require("./support/site");

const [SITE] = process.argv.slice(2);
const COMPRESS = {
  ".br": [zlib.brotliDecompressSync, ["brotli", "-q", "11", "-c"]],
  ".gz": [zlib.gunzipSync, ["gzip", "-9", "-n", "-c"]],
};
const FNAME = 0x08, MTIME = 4; // in a gzip header

const files = siteFiles(SITE);
const copies = files.filter((f) => path.extname(f) in COMPRESS);
for (const copy of copies) {
  const ext = path.extname(copy);
  const name = copy.slice(0, -ext.length);
  assert.ok(files.includes(name), `${copy} stands beside no file`);
  const [decompress, [tool, ...args]] = COMPRESS[ext];
  const original = fs.readFileSync(path.join(SITE, name));
  const bytes = fs.readFileSync(path.join(SITE, copy));
  assert.ok(decompress(bytes).equals(original), `${copy} is not ${name}`);
  assert.ok(execFileSync(tool, [...args, path.join(SITE, name)], { maxBuffer: 1 << 26 })
    .equals(bytes), `${copy} is not what ${tool} ${args.join(" ")} makes of ${name}`);
  if (ext === ".gz") {
    assert.strictEqual(bytes[3] & FNAME, 0, `${copy} stores a name`);
    assert.strictEqual(bytes.readUInt32LE(MTIME), 0, `${copy} stores a time`);
  }
}
// PELTRAX's source, a zip, would shrink little.
const loaded = files.filter((f) => !(path.extname(f) in COMPRESS) && !/\.ZIP$/.test(f));
assert.deepStrictEqual(loaded.filter((f) => !copies.includes(f + ".br") ||
                                            !copies.includes(f + ".gz")), [],
                       "files without both copies");
console.log(`${copies.length} compressed copies, each its file's`);
