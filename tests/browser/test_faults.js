// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// Every file the page loads, faulted one at a time, in headless
// chromium or firefox:
//
//     node test_faults.js SITE_DIR OUT_DIR chromium|firefox
//
// One table of faults over the page's files: damaged once, damaged,
// cut, hung, answered 500, and sent as a brotli body that does not
// decode; the wasm also damaged inside its data, where it still
// compiles. Each row loads the page from a server of its own, with that
// fault on that file, that says that a file named by its content may be
// kept for good, and reads the status line, which names the file
// and what to do, with a button that tries again (a file damaged once
// is asked for once more, and DOS starts); then the server sends the
// file whole, and the next reload starts DOS, whatever the browser kept
// of the fault. The rows share one browser, a few windows at a time. A
// picture of each status goes to OUT_DIR/faults-BROWSER.
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const { launch } = require("../../tools/browser/launch");
const { serve } = require("./support/server");
const { siteName } = require("./support/site");
const { status, waitForStatus } = require("./support/status");
const { READY, transcript } = require("./support/transcript");
const { LIMIT_MS } = require("./support/wait");

const [SITE, OUT, BROWSER] = process.argv.slice(2);
const SHOTS = path.join(OUT, `faults-${BROWSER}`); // a picture of each status
const AT_ONCE = 4;

const PAGE = siteName(SITE, "page.js");
const WASM = siteName(SITE, "emulators/wdosbox.wasm");
const FILES = [PAGE, siteName(SITE, "emulators/emulators.js"),
               siteName(SITE, "emulators/wdosbox.js"), WASM, siteName(SITE, "dosbox.conf"),
               siteName(SITE, "NWSIM.COM")];

const words = (text) => text.replace(/[.*+?^${}()|[\]\\/]/g, "\\$&");
const said = (pattern) => new RegExp(`^${pattern}$`);
const didNotLoad = (file, why) => said(`${words(file)} did not load: ${why}` +
                                       words(". Check the connection, then reload the page."));
const DAMAGED = words("it came damaged twice (its bytes are not the build's)");
const NOT_WHOLE = "it did not come whole \\(.+\\)";
const WASM_CUT = "it came cut off or damaged twice \\(\\d+ bytes of \\d+\\)";

// The status for file under each fault: a pattern, or null where DOS
// starts.
const STATUS = {
  "damaged once": () => null,
  damaged: (file) => didNotLoad(file, file === WASM ? "it came damaged twice \\(.+\\)" : DAMAGED),
  // Firefox takes a compressed body cut short for the whole of it,
  // whose bytes are then not the build's.
  cut: (file) => didNotLoad(file, file === WASM ? WASM_CUT
                                  : BROWSER === "firefox" ? DAMAGED : NOT_WHOLE),
  hung: (file) => file === PAGE
    ? said(words(`Waiting for the network: ${file} has not come after 10 s. Check the ` +
                 "connection, or try again."))
    : said("Loading DOSBox: [\\d.]+ of [\\d.]+ MB \\(\\d+%\\) " +
           words(`Waiting for the network: nothing more of ${file} has come for 5 s. ` +
                 "Check the connection, or try again.")),
  500: (file) => didNotLoad(file, "the server answered 500 Internal Server Error"),
  // Brotli carries no checksum: a body changed may still decode, into
  // other bytes.
  garbled: (file) => didNotLoad(file, file === WASM ? WASM_CUT : `(${NOT_WHOLE}|${DAMAGED})`),
};
// The test server's options for each fault on file.
const FAULT = {
  "damaged once": (file) => ({ damaged: [file], once: true }),
  damaged: (file) => ({ damaged: [file] }),
  cut: (file) => ({ cut: [file] }),
  hung: (file) => ({ held: file }),
  500: (file) => ({ failing: [file] }),
  garbled: (file) => ({ garbled: [file] }),
};
const INSIDE = { damage: () => [1300000, 32] }; // in the wasm's data
const ROWS = [
  ...FILES.flatMap((file) => Object.keys(FAULT).map((fault) =>
    [file, fault, FAULT[fault](file), STATUS[fault](file)])),
  [WASM, "damaged inside its data once", { damaged: [WASM], once: true, ...INSIDE }, null],
  [WASM, "damaged inside its data", { damaged: [WASM], ...INSIDE }, didNotLoad(WASM, DAMAGED)],
];

// DOS has written the usage text, and the shell reads the keyboard; the
// copy, read from the screen, shows both.
async function started(page) {
  await page.waitForFunction((ready) => performance.getEntriesByName("usage").length &&
    document.getElementById("transcript").textContent.endsWith(ready),
  { timeout: LIMIT_MS, polling: 50 }, READY).catch(async (e) =>
    assert.fail(`DOS did not start (${e.message}); status: ${await status(page)}; ` +
                `the copy: ${JSON.stringify(await transcript(page))}`));
  await waitForStatus(page, /^(Running|Resting)/);
}

const offered = (page) => page.$eval("#again", (b) => !b.hidden);

async function row([file, fault, options, want]) {
  const { server, url, log, faults } = await serve(SITE, "peltrax", { ...options, named: true });
  // A window of its own, as a tab behind another is hidden, and a
  // hidden page rests.
  const page = await (await browser()).newPage({ type: "window" });
  const name = `${file} ${fault}`;
  try {
    // A page whose own code hangs never ends loading.
    page.goto(url).catch(() => {});
    if (want) {
      await waitForStatus(page, want);
      assert.ok(await offered(page), "a button to try again");
      // The page's head down to the button under the status.
      const button = await (await page.$("#again")).boundingBox();
      await page.screenshot({ path: path.join(SHOTS, name.replace(/[^\w.-]+/g, "_") + ".png"),
                              clip: { x: 0, y: 0, width: page.viewport().width,
                                      height: button.y + button.height + 8 } });
    } else {
      await started(page);
      assert.deepStrictEqual(log.loaded.filter((f) => f === file), [file, file], "asked for twice");
      assert.ok(!(await offered(page)), "no button to try again");
    }
    faults({});
    await page.reload();
    await started(page);
  } catch (e) {
    e.message = `${name}: ${e.message}`;
    throw e;
  } finally {
    await page.close();
    server.closeAllConnections();
    server.close();
  }
}

let launched = null;
const browser = () => launched || (launched = launch(BROWSER));

async function main() {
  const rows = [...ROWS];
  fs.mkdirSync(SHOTS, { recursive: true });
  const failures = [];
  const work = async () => {
    for (let next; (next = rows.shift());) {
      await row(next).catch((e) => failures.push(e));
    }
  };
  try {
    await Promise.all(Array.from({ length: AT_ONCE }, work));
  } finally {
    await (await browser()).close();
  }
  if (failures.length) {
    for (const e of failures) console.error(e.message);
    throw new Error(`${failures.length} of ${ROWS.length} rows failed`);
  }
  console.log(`faults in ${BROWSER}: ${ROWS.length} rows, each said and mended on reload`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
