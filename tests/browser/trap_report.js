// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// How often the browser page's emulator traps on a first load, in
// headless chromium or firefox, served by scripts/web's own server:
//
//     node trap_report.js SITE_DIR [LOADS [chromium|firefox]]
//
// Each load starts the browser with a new profile and waits for the
// banner of the shell that the autoexec starts last, and a second more;
// a page error (a trap of the emulator ends the session) or no banner
// within a minute counts against it. Run it
// beside a loaded machine (the test suite at -j16, taskset -c 0,1) to
// see what a slow phone does. Prints each failure and the count; a
// report, not a test.
"use strict";

const { launch } = require("../../tools/browser/launch");
const { serveByScript } = require("../../tools/browser/serve_script");
const { PROMPT } = require("./support/transcript");

const READY = PROMPT.toLowerCase(); // in any case: the prompt, where the shell reads
const SETTLE_MS = 1000;

async function load(name, url) {
  const browser = await launch(name);
  try {
    const page = await browser.newPage();
    let trapped;
    const trap = new Promise((resolve) => { trapped = resolve; });
    page.on("pageerror", (e) => trapped(`page error: ${e.message}`));
    await page.goto(url);
    return await Promise.race([trap, page.waitForFunction(
      (ready) => document.getElementById("transcript").textContent.toLowerCase().includes(ready),
      { polling: 100, timeout: 60000 }, READY).then(
      () => Promise.race([trap, new Promise((resolve) => setTimeout(resolve, SETTLE_MS, null))]),
      (e) => `no shell: ${e.message}`)]);
  } finally {
    await browser.close();
  }
}

async function main() {
  const [site, loadsArg, name = "chromium"] = process.argv.slice(2);
  const loads = Number(loadsArg || 80);
  const server = await serveByScript(site);
  let failed = 0;
  try {
    for (let i = 1; i <= loads; i++) {
      const failure = await load(name, server.url);
      if (failure) {
        failed++;
        console.log(`${name} load ${i}: ${failure}`);
      }
    }
  } finally {
    await server.close();
  }
  console.log(`${name}: ${failed} of ${loads} first loads failed`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
