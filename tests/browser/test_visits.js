// SPDX-License-Identifier: MIT
// The page served by scripts/web's own server, in headless chromium or
// firefox, on a first visit and on a second one with the server gone:
//
//     node test_visits.js SITE_DIR chromium|firefox
//
// The first visit gets every file it loads compressed where the site has
// a copy (the wasm as brotli, typed application/wasm), asks for each
// once, and leaves the site to the service worker. Then the server ends,
// and the page, reloaded with no network at all, comes to the usage text
// again.
"use strict";

const assert = require("assert");
const { serveByScript, launch, waitForTranscript, transcript } = require("./browser");

const [SITE, BROWSER] = process.argv.slice(2);
const LIMIT_MS = 60000; // for a failure to show, not a budget
const READY = "  NWSIM /LIST\n"; // the last line of the list to try

const usage = (page) => page.waitForFunction(
  (ready) => document.getElementById("transcript").textContent.includes(ready),
  { timeout: LIMIT_MS, polling: 50 }, READY).catch(async (e) =>
  assert.fail(`no usage text (${e.message}): ${JSON.stringify(await transcript(page))}`));

async function main() {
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
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller,
                               { timeout: LIMIT_MS, polling: 50 });
    const asked = server.requests().filter((r) => r.startsWith("GET "));
    assert.deepStrictEqual(asked.filter((r, i) => asked.indexOf(r) !== i), [],
                           `nothing asked twice: ${asked.join(", ")}`);
    assert.ok(asked.every((r) => r.endsWith(" 200")), asked.join(", "));

    await server.close();
    const before = await transcript(page);
    await page.reload();
    await usage(page);
    assert.strictEqual((await transcript(page)).slice(0, before.indexOf(READY)),
                       before.slice(0, before.indexOf(READY)));
    assert.deepStrictEqual(errors, []);
    console.log(`visits in ${BROWSER}: the first compressed, each file asked once ` +
                `(${asked.length}); the second with no server`);
  } finally {
    await browser.close();
    await server.close().catch(() => {});
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
