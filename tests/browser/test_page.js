// The browser page in headless chromium, served from a sub-folder of a
// static server on 127.0.0.1:
//
//     node test_page.js SITE_DIR OUT_DIR
//
// One session types every PELTRAX request on the DOS screen and reads the
// whole transcript after each; the page must ask for every file of the
// site but its texts (licences, notice) and nothing else, link to each
// text and show no error. Two more loads check what the status line says
// when a file is missing and when the page is opened as a file. On a
// failure a screenshot goes to OUT_DIR.
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const { serve, launch, typeLine, status, waitForTranscript } = require("./browser");

const [SITE, OUT] = process.argv.slice(2);
const LIMIT_MS = 60000; // for a failure to show, not a budget
const SITE_LIMIT = 12 * 1024 * 1024;

// What the autoexec writes, then each command line with its answer, as
// the transcript reads once DOS has written the answer: the shell ends
// each run with a line end, and the prompt after it shows only once its
// line is typed.
const START = `NWSIM installed: NetWare shell 3.26

PELTRAX V1.1
Usage : PELTRAX D:[=PATH]
 or   : PELTRAX [D:=]PATH
 or   : PELTRAX -DEL [D:]
 or   : PELTRAX ? [D:]

Try:
  PELTRAX F:=SYS:PUBLIC\\UTIL
  PELTRAX ? F:
  PELTRAX F:=SYS:NOWHERE
  PELTRAX -DEL F:
  NWSIM /LIST

`;
const BELL_LINE = "Path = 'SYS:NOWHERE'\n";
const SESSION = [
  ["PELTRAX F:=SYS:PUBLIC\\UTIL", "Assign root successfull\n\n"],
  ["PELTRAX ? F:", "You are 0 level(s) below the assigned root\n"],
  ["PELTRAX F:=SYS:NOWHERE", "ERROR - Path not found!\nPath = 'SYS:NOWHERE'\n\n"],
  ["PELTRAX -DEL F:", "Delete root successfull\n\n"],
  ["PELTRAX ? F:", "No root assigned\n"],
  // DOS closes a redirected file when the program ends, which is where
  // DOSBox-X used to trap. Its console output, which the transcript
  // copies, also carries what goes to standard output redirected.
  ["PELTRAX F:=SYS:LOGIN > OUT.TXT", "Assign root successfull\n\n"],
  ["TYPE OUT.TXT", "Assign root successfull\n\n"],
  ["NWSIM /LIST", `NetWare shell 3.26, default drive F:
A: local
B: local
C: local
F: SYS:LOGIN, root SYS:LOGIN
Server: SYS: SYS:PUBLIC SYS:PUBLIC\\UTIL SYS:LOGIN SYS:HOME SYS:HOME\\GUEST
        SYS:HOME\\GUEST\\DOCS DATA: DATA:SHARED

`],
];

function siteFiles(dir, prefix = "") {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? siteFiles(path.join(dir, e.name), prefix + e.name + "/")
                    : [prefix + e.name]).sort();
}

// Page errors, console errors (a refused script or request among them)
// and requests that leave the site, which are stopped. stop fails at the
// first page error: a trap of the emulator ends the session.
async function watch(browser, site) {
  const page = await browser.newPage();
  const trouble = [];
  let fail;
  const stop = new Promise((resolve, reject) => { fail = reject; });
  stop.catch(() => {});
  page.on("pageerror", (e) => {
    trouble.push(`page error: ${e.message}`);
    fail(new Error(`page error: ${e.message}`));
  });
  page.on("console", (m) => {
    if (m.type() === "error") trouble.push(`console error: ${m.text()}`);
  });
  await page.setRequestInterception(true);
  page.on("request", (r) => {
    const url = r.url();
    if (url.startsWith(site) || url.startsWith("blob:") || url.startsWith("data:")) {
      r.continue();
    } else {
      trouble.push(`request outside the site: ${url}`);
      r.abort();
    }
  });
  return { page, trouble, stop };
}

async function session(browser) {
  const { server, log, url } = await serve(SITE, "tools/peltrax");
  const { page, trouble, stop } = await watch(browser, url);
  try {
    await page.goto(url);
    let text = START;
    await waitForTranscript(page, text, LIMIT_MS, stop);
    await page.click("#screen");
    assert.strictEqual(await status(page), "Running: the DOS screen has the keyboard.");
    for (const [line, answer] of SESSION) {
      await typeLine(page, line);
      text += `C:\\>${line}\n${answer}`;
      // Once the line with the bell shows, the next command is typed at
      // once: the page keeps its keys until the bell has sounded.
      const bell = answer.indexOf(BELL_LINE);
      const shown = bell < 0 ? 0 : answer.length - bell - BELL_LINE.length;
      await waitForTranscript(page, text.slice(0, text.length - shown), LIMIT_MS, stop);
    }
    await waitForTranscript(page, text, LIMIT_MS, stop);
    assert.deepStrictEqual(trouble, []);
    // The texts (the licences and the notice) are there to be read, not
    // loaded: the page links to each, and each is served as it is.
    const texts = siteFiles(SITE).filter((f) => f.endsWith(".txt"));
    assert.deepStrictEqual([...new Set(log.loaded)].sort(),
                           siteFiles(SITE).filter((f) => !texts.includes(f)),
                           "the page loads every file of the site but the texts");
    assert.deepStrictEqual(log.refused, []);
    const links = await page.$$eval("a", (as) => as.map((a) => a.getAttribute("href")));
    assert.deepStrictEqual(links.sort(), texts, "the page links to every text");
    for (const text of texts) {
      const got = await page.evaluate(async (href) => {
        const r = await fetch(href);
        return [r.status, r.headers.get("Content-Type"), await r.text()];
      }, text);
      assert.deepStrictEqual(got, [200, "text/plain; charset=utf-8",
                                   fs.readFileSync(path.join(SITE, text), "utf8")], text);
    }
  } catch (e) {
    const shot = path.join(OUT, "browser-failure.png");
    await page.screenshot({ path: shot }).catch(() => {});
    e.message += `\n(trouble: ${JSON.stringify(trouble)}; screenshot: ${shot})`;
    throw e;
  } finally {
    server.close();
  }
}

// The status line when the page cannot start, and nothing else asked.
async function cannotStart(browser) {
  const { server, url } = await serve(SITE, "peltrax", ["emulators/wdosbox-x.wasm",
                                                       "NWSIM.COM"]);
  try {
    const cases = [
      [url, "Missing from the site: emulators/wdosbox-x.wasm, NWSIM.COM"],
      ["file://" + path.resolve(SITE, "index.html"),
       "This page cannot load its files from a file:// address: open it " +
       "through a web server, e.g. scripts/web"],
    ];
    for (const [where, said] of cases) {
      const page = await browser.newPage();
      await page.goto(where);
      await page.waitForFunction((s) => document.getElementById("status").textContent === s,
                                 { timeout: LIMIT_MS }, said)
        .catch(async () => assert.fail(`${where}: the status reads ${await status(page)}`));
      await page.close();
    }
  } finally {
    server.close();
  }
}

async function main() {
  const files = siteFiles(SITE);
  const size = files.reduce((n, f) => n + fs.statSync(path.join(SITE, f)).size, 0);
  assert.ok(size <= SITE_LIMIT, `the site is ${size} bytes, over ${SITE_LIMIT}`);
  assert.deepStrictEqual(files.filter((f) => /jspi|\.map$|\.symbols$/.test(f)), []);

  const browser = await launch();
  try {
    await session(browser);
    await cannotStart(browser);
  } finally {
    await browser.close();
  }
  console.log(`browser page: ${files.length} files, ${size} bytes; every request answered`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
