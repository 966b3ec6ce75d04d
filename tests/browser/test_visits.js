// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The page served by scripts/web's own server, in headless chromium or
// firefox, on a first visit, after the site has changed, and with the
// server gone:
//
//     node test_visits.js SITE_DIR chromium|firefox
//
// The first visit gets every file it loads compressed where the site has
// a copy (the wasm as brotli, typed application/wasm), asks for each
// once, and leaves the site to the service worker, in a cache named as
// sw.js names it. Then the server serves a changed site (its autoexec
// says so first): the next visit brings the new worker, whose cache
// replaces the old, and the one after it shows the change. Then the
// server ends, and the page, reloaded with no network at all, comes to
// the usage text again.
"use strict";

const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serveByScript, launch, transcript } = require("../../tools/browser/browser");

const [SITE, BROWSER] = process.argv.slice(2);
const LIMIT_MS = 60000; // for a failure to show, not a budget
const READY = "  NWSIM /LIST\n"; // the last line of the list to try
const CHANGED = "A changed site.\n";
const FILES_PY = path.join(__dirname, "..", "..", "web", "files.py");

const usage = (page) => page.waitForFunction(
  (ready) => document.getElementById("transcript").textContent.includes(ready),
  { timeout: LIMIT_MS, polling: 50 }, READY).catch(async (e) =>
  assert.fail(`no usage text (${e.message}): ${JSON.stringify(await transcript(page))}`));

const cacheOf = (site) =>
  /^const CACHE = "([^"]+)";$/m.exec(fs.readFileSync(path.join(site, "sw.js"), "utf8"))[1];


// A copy of the site whose autoexec first says CHANGED, with its list of
// files and worker made again; the copies of the files that changed are
// left out, so they go as they are.
function changedSite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "peltrax-changed-"));
  fs.cpSync(SITE, dir, { recursive: true });
  const conf = path.join(dir, "dosbox.conf");
  fs.writeFileSync(conf, fs.readFileSync(conf, "utf8")
    .replace("@echo off\n", `@echo off\necho ${CHANGED.trim()}\n`));
  for (const f of ["dosbox.conf", "files.js", "sw.js"])
    for (const ext of [".br", ".gz"]) fs.rmSync(path.join(dir, f + ext));
  execFileSync("python3", [FILES_PY, dir, path.join(__dirname, "..", "..", "web", "sw.js")]);
  return dir;
}

async function main() {
  const changed = changedSite();
  const server = await serveByScript(SITE);
  const browser = await launch(BROWSER);
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    const answers = new Map();
    page.on("response", (r) => answers.set(new URL(r.url()).pathname, r.headers()));

    await page.goto(server.url);
    await usage(page);
    const wasm = answers.get("/emulators/wdosbox.wasm");
    assert.ok(wasm, "the page asked for the wasm");
    assert.deepStrictEqual([wasm["content-encoding"], wasm["content-type"], wasm.vary],
                           ["br", "application/wasm", "Accept-Encoding"]);
    // The service worker has the site once it controls the page.
    await page.waitForFunction(() => navigator.serviceWorker.controller,
                               { timeout: LIMIT_MS, polling: 50 });
    const asked = server.requests().filter((r) => r.startsWith("GET "));
    assert.deepStrictEqual(asked.filter((r, i) => asked.indexOf(r) !== i), [],
                           `nothing asked twice: ${asked.join(", ")}`);
    assert.ok(asked.every((r) => r.endsWith(" 200")), asked.join(", "));
    await page.waitForFunction(async (want) =>
      JSON.stringify(await caches.keys()) === JSON.stringify(want),
      { timeout: LIMIT_MS, polling: 100 }, [cacheOf(SITE)]);

    // A changed site: the visit after the one that finds it shows it.
    server.swap(changed);
    await page.reload();
    await usage(page);
    await page.waitForFunction(async (want) =>
      JSON.stringify(await caches.keys()) === JSON.stringify(want),
      { timeout: LIMIT_MS, polling: 100 }, [cacheOf(changed)]);
    await page.reload();
    await usage(page);
    assert.ok((await transcript(page)).startsWith(CHANGED), await transcript(page));

    await server.close();
    await page.reload();
    await usage(page);
    assert.ok((await transcript(page)).startsWith(CHANGED), await transcript(page));
    assert.deepStrictEqual(errors, []);
    console.log(`visits in ${BROWSER}: the first compressed, each file asked once ` +
                `(${asked.length}); a changed site after one more; then no server`);
  } finally {
    await browser.close();
    await server.close().catch(() => {});
    fs.rmSync(changed, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
