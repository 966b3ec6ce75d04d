// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// How the browser page loads, in headless chromium and firefox, served
// by scripts/web's own server through a line that counts its bytes:
//
//     node load_report.js SITE_DIR [RUNS [chromium|firefox]]
//
// Each run starts the browser with a new profile, as a first visit does
// (nothing cached, the emulator compiled anew), and measures the time
// from the start of the page's navigation to PELTRAX's usage text with
// the list of commands to try, as the page itself marks it (its
// performance mark "usage"), and the bytes the server sent for the
// visit (with the service worker's, if the site has one, once it holds
// the site); then a second visit in the same browser, and a third after
// the browser has been closed and started again with the same profile,
// as a visitor who comes back another day. The first visit is made on a
// line as fast as it comes and on a slow one (RATE bytes a second,
// LATENCY_MS late), the same line for both browsers; chromium's is also
// slowed by its own throttling (CDP), for comparison. Prints each run
// and the medians (RUNS, default 7) against the targets; a report, not
// a test.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { launch } = require("./launch");
const { line } = require("./line");
const { serveByScript } = require("./serve_script");

const RATE = 200000;
const LATENCY_MS = 150;
const TARGETS = { wire: 480000, fast: 400, slow: 3000 };

// Milliseconds from the start of the page's navigation to the moment
// the page marks, when DOS has written the usage text and the shell
// reads the keyboard.
async function visit(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName("usage").length,
                             { polling: 50, timeout: 120000 });
  return page.evaluate(() => performance.getEntriesByName("usage")[0].startTime);
}

// Chromium's own throttling of a page, where asked.
async function throttle(page, cdp) {
  if (!cdp) return;
  const session = await page.createCDPSession();
  await session.send("Network.emulateNetworkConditions", {
    offline: false, latency: LATENCY_MS, downloadThroughput: RATE, uploadThroughput: RATE });
}

// A first visit, a second one and one after the browser starts again,
// over a line; cdp: chromium's own throttling instead.
async function run(name, target, hasWorker, { slow = false, cdp = false } = {}) {
  const wire = await line(target, slow && !cdp ? { rate: RATE, latencyMs: LATENCY_MS } : {});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `peltrax-report-${name}-`));
  try {
    let browser = await launch(name, { profile });
    let page = await browser.newPage();
    await throttle(page, cdp);
    const first = await visit(page, wire.url);
    if (hasWorker)
      await page.waitForFunction(() => navigator.serviceWorker.controller,
                                 { polling: 100, timeout: 60000 });
    const bytes = wire.wire();
    const again = await visit(page, wire.url);
    const againBytes = wire.wire() - bytes;
    await browser.close();
    browser = await launch(name, { profile });
    try {
      page = await browser.newPage();
      await throttle(page, cdp);
      const before = wire.wire();
      const later = await visit(page, wire.url);
      return { first, bytes, again, againBytes, later, laterBytes: wire.wire() - before };
    } finally {
      await browser.close();
    }
  } finally {
    await wire.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const ms = (n) => `${n.toFixed(0)} ms`;
const met = (n, target) => `${n <= target ? "met" : "OVER"} (target ${target})`;

async function main() {
  const [site, runsArg, only] = process.argv.slice(2);
  const runs = Number(runsArg || 7);
  const hasWorker = fs.existsSync(path.join(site, "sw.js"));
  const server = await serveByScript(site);
  try {
    for (const name of only ? [only] : ["chromium", "firefox"]) {
      const ways = [["fast", {}], ["slow", { slow: true }]];
      if (name === "chromium") ways.push(["slow, CDP", { slow: true, cdp: true }]);
      const results = Object.fromEntries(ways.map(([way]) => [way, []]));
      for (let i = 1; i <= runs; i++) {
        for (const [way, options] of ways) {
          const r = await run(name, server.url, hasWorker, options);
          results[way].push(r);
          console.log(`${name} run ${i}, ${way}: first visit ${ms(r.first)}, ` +
                      `${r.bytes} bytes; second visit ${ms(r.again)}, ${r.againBytes} bytes; ` +
                      `after a restart ${ms(r.later)}, ${r.laterBytes} bytes`);
        }
      }
      for (const [way] of ways) {
        const m = (key) => median(results[way].map((r) => r[key]));
        const line = way === "fast" ? "unthrottled" : `${RATE} B/s, ${LATENCY_MS} ms` +
                     (way === "slow" ? " (the line)" : " (chromium's throttling)");
        console.log(`${name}, ${line}, median of ${runs}: first visit ${ms(m("first"))} ` +
                    `to the usage text: ${met(m("first"), way === "fast" ? TARGETS.fast : TARGETS.slow)}; ` +
                    `${m("bytes")} bytes on the wire: ${met(m("bytes"), TARGETS.wire)}; ` +
                    `second visit ${ms(m("again"))}, ${m("againBytes")} bytes; ` +
                    `after a restart ${ms(m("later"))}, ${m("laterBytes")} bytes`);
      }
    }
  } finally {
    await server.close();
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
