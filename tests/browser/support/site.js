// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The files of a built site, as the browser tests name them.
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");

// Every file under dir, by its path from there, in order.
function siteFiles(dir, prefix = "") {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? siteFiles(path.join(dir, e.name), prefix + e.name + "/")
                    : [prefix + e.name]).sort();
}

// The name in site of a file the page loads, by the file's own name:
// the build names each by its content, NAME.HASH.EXT.
function siteName(site, name) {
  const { dir, name: stem, ext } = path.posix.parse(name);
  const named = new RegExp(`^${stem}\\.[0-9a-f]{8}${ext.replace(".", "\\.")}$`);
  const found = fs.readdirSync(path.join(site, dir)).filter((f) => named.test(f));
  assert.strictEqual(found.length, 1, `${name} in ${site}: ${found}`);
  return path.posix.join(dir, found[0]);
}

module.exports = { siteFiles, siteName };
