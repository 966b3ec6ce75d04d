// How long the browser page takes from its loading to PELTRAX's usage
// text with the list of commands to try, in headless chromium or firefox:
//
//     node load_report.js SITE_DIR [RUNS [chromium|firefox]]
//
// Each run starts the browser with a new profile, as a first visit does
// (nothing cached, the emulator compiled anew), and loads the page once,
// then once more in the same browser (cached). Prints each run and the
// medians against the budget; a report, not a test.
"use strict";

const { serve, launch } = require("./browser");

const BUDGET_MS = 2000;
const READY = "NWSIM /LIST"; // the last line of the list to try

// Milliseconds from the start of the page's navigation to the first
// moment its transcript holds READY.
async function load(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  const handle = await page.waitForFunction(
    (ready) => document.getElementById("transcript").textContent.includes(ready) &&
               performance.now(),
    { polling: "mutation", timeout: 60000 }, READY);
  const ms = await handle.jsonValue();
  await page.close();
  return ms;
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function main() {
  const [site, runsArg, name = "chromium"] = process.argv.slice(2);
  const runs = Number(runsArg || 7);
  const { server, url } = await serve(site, "peltrax");
  const first = [];
  const again = [];
  try {
    for (let i = 1; i <= runs; i++) {
      const browser = await launch(name);
      try {
        first.push(await load(browser, url));
        again.push(await load(browser, url));
      } finally {
        await browser.close();
      }
      console.log(`run ${i}: first visit ${first.at(-1).toFixed(0)} ms, ` +
                  `again ${again.at(-1).toFixed(0)} ms`);
    }
  } finally {
    server.close();
  }
  const m = median(first);
  console.log(`${name}: load to usage text, median of ${runs}: first visit ${m.toFixed(0)} ms, ` +
              `again ${median(again).toFixed(0)} ms; budget ${BUDGET_MS} ms ` +
              `(first visit): ${m <= BUDGET_MS ? "met" : "OVER"}`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
