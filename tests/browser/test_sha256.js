// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The page's SHA-256 (web/sha256.js) against node's, for lengths about
// each edge of its 64-byte blocks and of the 8 bytes of length at the
// end, at once and fed in pieces of many sizes, as a download comes:
//
//     node test_sha256.js
"use strict";

const assert = require("assert");
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");

const SOURCE = path.join(__dirname, "..", "..", "web", "sha256.js");

async function main() {
  const { hasher, sha256 } = await import("data:text/javascript," +
                                          encodeURIComponent(fs.readFileSync(SOURCE, "utf8")));
  const lengths = [0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 70000];
  for (const length of lengths) {
    const bytes = new Uint8Array(crypto.randomBytes(length));
    const want = crypto.createHash("sha256").update(bytes).digest("hex");
    assert.strictEqual(sha256(bytes), want, `${length} bytes at once`);
    for (const piece of [1, 3, 63, 64, 65, 4096]) {
      const hash = hasher();
      for (let i = 0; i < length; i += piece) hash.add(bytes.subarray(i, i + piece));
      assert.strictEqual(hash.hex(), want, `${length} bytes in pieces of ${piece}`);
    }
  }
  console.log(`sha256.js: ${lengths.length} lengths, at once and in pieces`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
