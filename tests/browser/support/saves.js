// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The files the page hands to the browser to save, kept in the page
// for the browser tests to read.
"use strict";

const crypto = require("crypto");

// The digest a save is kept with, of bytes.
const sha256 = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");

// Files the page hands to the browser to save (a link to a blob:
// address, with download, clicked) are kept in the page instead, each as
// { name, size, sha256 }, which saves() gives; set before the page loads.
// The blob is read as the page made it: its policy lets the page fetch
// no blob: address.
const keepSaves = (page) => page.evaluateOnNewDocument(() => {
  window.saved = [];
  const blobs = new Map();
  const create = URL.createObjectURL;
  URL.createObjectURL = (blob) => {
    const address = create(blob);
    blobs.set(address, blob);
    return address;
  };
  document.addEventListener("click", (event) => {
    const link = event.target.closest && event.target.closest("a[download]");
    if (!link || !blobs.has(link.href)) return;
    event.preventDefault();
    window.saved.push(blobs.get(link.href).arrayBuffer().then(async (bytes) => ({
      name: link.download, size: bytes.byteLength, sha256: Array.from(
        new Uint8Array(await crypto.subtle.digest("SHA-256", bytes)),
        (b) => b.toString(16).padStart(2, "0")).join("") })));
  }, true);
});
const saves = (page) => page.evaluate(() => Promise.all(window.saved));

module.exports = { keepSaves, saves, sha256 };
