// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The browser page in headless chromium or firefox, served from a
// sub-folder of a static server on 127.0.0.1:
//
//     node test_page.js SITE_DIR OUT_DIR chromium|firefox
//
// A desktop session types every PELTRAX request ahead of DOS, then the
// Try list's requests as a French and a German keyboard send them, and
// edits, types on the keypad, exits and rests, reading the whole
// transcript after each, then gives the keyboard back with F10 and
// goes on with Tab; a phone-sized session types through a virtual
// keyboard, from a server that sends every file as it is. The page must ask for
// every file of the site but its texts (licences, notice; the manuals
// once a key is typed, for DOS's C:), its downloads and the compressed
// copies, get each copy in its file's stead, ask for nothing else, link
// to each text and show no error. The page asks for every
// file it loads from its head, the wasm first, keeps to its strict
// Content-Security-Policy, says when the network sends nothing for a
// while, and draws DOS's text on its screen. More loads check what the
// status line says when files are missing, break off, come damaged or
// may not run, and when the page is opened as a file. Screenshots of
// both sessions go to OUT_DIR, and one of a failure.
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const { launch } = require("../../tools/browser/launch");
const TEXTS = require("../support/texts");
const { focused, typeLine } = require("./support/keys");
const { waitForScreen } = require("./support/screen");
const { serve } = require("./support/server");
const { siteFiles, siteName } = require("./support/site");
const { RUNNING, TYPING, keepStatuses, status, statuses, waitForStatus, waitForStatusShown } =
  require("./support/status");
const { PROMPT, VER, line, listing, waitForTranscript } = require("./support/transcript");

const [SITE, OUT, BROWSER] = process.argv.slice(2);
// The site's own files but the release's downloads, and all that a
// browser that takes brotli loads of them: each file's .br copy where it
// has one.
const SITE_LIMIT = 2 * 1024 * 1024;
const WIRE_LIMIT = 600 * 1000;
const COPY = /\.(br|gz)$/; // a compressed copy of the file named before it
// Read or downloaded from the page's links, not loaded; the downloads
// are the release's own files, whose size is theirs.
const DOWNLOADS = /^(SOURCES|PELTRAX)\.ZIP$|^peltrax\.img$/;
const READ = new RegExp(`\\.txt$|${DOWNLOADS.source}`, "i");
// The manuals, which the page also reads onto DOS's C: once a key is typed.
const MANUALS = ["NWSIM.TXT", "PELTRAX.TXT"];

// What the autoexec writes, then each command line with its answer, as
// the transcript reads once DOS has written the answer: the shell ends
// each run with a line end, and the transcript's last line is the
// prompt where the shell waits (PROMPT, once its wait is added).
const TRY = ["PELTRAX F:=SYS:HOME\\GUEST", "NWSIM /CD F:DOCS", "PELTRAX ? F:",
             "NWSIM /CD F:..\\..", "PELTRAX -DEL F:", "PELTRAX SYS:PUBLIC\\UTIL", "PELTRAX F:",
             "PELTRAX F:=SYS:NOWHERE", "NWSIM /UNLOAD", "PELTRAX F:=SYS:LOGIN", "NWSIM", "LOGIN",
             "TYPE PELTRAX.TXT", "NWSIM /LIST"];
// What every shell the autoexec starts writes first: a line that shows
// nothing (its banner silenced by the page's message file).
const SHELL = "\n";
const START = `NWSIM installed: NetWare shell 3.26

${TEXTS.usage}
${SHELL}`;
// What VER and NWSIM /LIST (with F: as given) write, and the line end
// the shell adds.
const VERSION = VER + "\n";
const listed = (f) => listing(f) + "\n";
const SESSION = [
  ["PELTRAX F:=SYS:PUBLIC\\UTIL", "Assign root successfull\n\n"],
  ["PELTRAX ? F:", "You are 0 level(s) below the assigned root\n"],
  ["PELTRAX F:=SYS:NOWHERE", "ERROR - Path not found!\nPath = 'SYS:NOWHERE'\n\n"],
  ["PELTRAX -DEL F:", "Delete root successfull\n\n"],
  ["PELTRAX ? F:", "No root assigned\n"],
  // DOS closes a redirected file when the program ends. The screen, and
  // so the copy, shows nothing of what went to the file, though the
  // emulator hands the page standard output redirected too.
  ["PELTRAX F:=SYS:LOGIN > OUT.TXT", "\n"],
  ["TYPE OUT.TXT", "Assign root successfull\n\n"],
  ["NWSIM /LIST", listed("SYS:LOGIN, root SYS:LOGIN")],
];
// Requests typed on other keyboards, in turn, from F: rooted at
// SYS:LOGIN: every character of the Try list's.
const TRIED = [
  ["PELTRAX F:=SYS:PUBLIC\\UTIL", "Assign root successfull\n\n"],
  ["PELTRAX ? F:", "You are 0 level(s) below the assigned root\n"],
  ["PELTRAX F:=SYS:NOWHERE", "ERROR - Path not found!\nPath = 'SYS:NOWHERE'\n\n"],
  ["PELTRAX -DEL F:", "Delete root successfull\n\n"],
  ["NWSIM /LIST", listed("SYS:PUBLIC\\UTIL")],
];
const BELLS_TRIED = 1;

// Key events as a French (AZERTY) and a German (QWERTZ) keyboard sends
// them: each character's keystroke, its key code after "S" for Shift
// or "G" for AltGr, which comes as the AltGraph modifier (Linux, macOS)
// or as Ctrl and Alt (Windows). Capitals are typed with Shift, on the
// letter's own key unless listed.
const LAYOUTS = {
  french: { altGr: "AltGraph", letters: { A: "KeyQ", Q: "KeyA", Z: "KeyW", W: "KeyZ",
                                          M: "Semicolon" },
            keys: { " ": "Space", ":": "Period", "=": "Equal", "\\": "G Digit8",
                    "?": "S KeyM", "-": "Digit6", "/": "S Period" } },
  german: { altGr: "Ctrl+Alt", letters: { Z: "KeyY", Y: "KeyZ" },
            keys: { " ": "Space", ":": "S Period", "=": "S Digit0", "\\": "G Minus",
                    "?": "S Minus", "-": "Slash", "/": "S Digit7" } },
};

// The events of a line typed on a layout, and Enter: each a keydown's
// init dictionary; Shift and AltGr are pressed first as their own keys.
function layoutEvents(layout, line) {
  const { altGr, letters, keys } = LAYOUTS[layout];
  const events = [];
  for (const key of line) {
    const stroke = /[A-Z]/.test(key) ? "S " + (letters[key] || "Key" + key) : keys[key];
    const [, mods = "", code] = /^(?:([SG]) )?(\w+)$/.exec(stroke);
    const shiftKey = mods.includes("S");
    const g = mods.includes("G");
    const ctrlKey = g && altGr === "Ctrl+Alt";
    const modifierAltGraph = g && altGr === "AltGraph";
    if (shiftKey) events.push({ key: "Shift", code: "ShiftLeft", shiftKey });
    if (ctrlKey) events.push({ key: "Control", code: "ControlLeft", ctrlKey });
    if (g) events.push({ key: modifierAltGraph ? "AltGraph" : "Alt", code: "AltRight",
                         ctrlKey, altKey: ctrlKey, modifierAltGraph });
    events.push({ key, code, shiftKey, ctrlKey, altKey: ctrlKey, modifierAltGraph });
  }
  events.push({ key: "Enter", code: "Enter" });
  return events;
}

// What a phone's virtual keyboard sends for text: whole words composed,
// keys with no code and text in beforeinput or input, a character at a
// time too, and Enter with an empty code or as a line break
// (insertLineBreak, with no key).
const VIRTUAL = [
  ["composed", "PELTRAX"],
  ["beforeinput", " "],
  ["unidentified", "?"],
  ["input", " F:"],
  ["enter", ""],
  ...[..."PELTRAX F:=SYS:LOGIN"].map((ch) => ["beforeinput", ch]),
  ["linebreak", ""],
];

// Dispatches the events in the page on its textarea, as a keyboard or
// an input method would; returns the keydowns (by key) left to the
// browser, which a page that takes them prevents.
function dispatch(page, kind, list) {
  return page.evaluate((kind, list) => {
    const target = document.getElementById("keyboard");
    const fire = (event) => (target.dispatchEvent(event), event.defaultPrevented);
    const key = (init) => fire(new KeyboardEvent("keydown",
      { bubbles: true, cancelable: true, ...init }));
    const left = [];
    for (const item of list) {
      if (kind === "keys") {
        if (!key(item) && !/^(Shift|Control|Alt|AltGraph)$/.test(item.key)) left.push(item.key);
      } else {
        const [how, text] = item;
        if (how === "composed") {
          fire(new CompositionEvent("compositionstart", { bubbles: true }));
          target.value = text;
          fire(new InputEvent("input", { bubbles: true, isComposing: true,
                                         inputType: "insertCompositionText", data: text }));
          fire(new CompositionEvent("compositionend", { bubbles: true, data: text }));
        } else if (how === "enter") {
          key({ key: "Enter", code: "" });
        } else {
          if (how === "unidentified") key({ key: "Unidentified", code: "" });
          const init = how === "linebreak"
            ? { bubbles: true, cancelable: true, inputType: "insertLineBreak", data: null }
            : { bubbles: true, cancelable: true, inputType: "insertText", data: text };
          if (how !== "input" && fire(new InputEvent("beforeinput", init))) continue;
          target.value += how === "linebreak" ? "\n" : text;
          fire(new InputEvent("input", init));
        }
      }
    }
    return left;
  }, kind, list);
}

// Page errors, console errors (a refused script or request among them),
// requests that leave the site, which are stopped, and what the page's
// Content-Security-Policy refused (read by trouble()). stop fails at the
// first page error: a trap of the emulator ends the session. expected:
// console errors that the session brings about (the browser's word on a
// refused request).
async function watch(browser, site, expected = /^$/) {
  const page = await browser.newPage();
  const found = [];
  await keepStatuses(page);
  await page.evaluateOnNewDocument(() => {
    window.refused = [];
    document.addEventListener("securitypolicyviolation", (e) =>
      window.refused.push(`${e.effectiveDirective} refused ${e.blockedURI}`));
  });
  const trouble = async () => [...found, ...await page.evaluate(() => window.refused)];
  let fail;
  const stop = new Promise((resolve, reject) => { fail = reject; });
  stop.catch(() => {});
  page.on("pageerror", (e) => {
    found.push(`page error: ${e.message}`);
    fail(new Error(`page error: ${e.message}`));
  });
  page.on("console", (m) => {
    if (m.type() === "error" && !expected.test(m.text())) found.push(`console error: ${m.text()}`);
  });
  await page.setRequestInterception(true);
  page.on("request", (r) => {
    const url = r.url();
    if (url.startsWith(site) || url.startsWith("blob:") || url.startsWith("data:")) {
      r.continue();
    } else {
      found.push(`request outside the site: ${url}`);
      r.abort();
    }
  });
  return { page, trouble, stop };
}

// Runs steps, each [what it does (a function of the page), what the
// transcript then adds], waiting for the whole transcript after each.
async function run(page, stop, text, steps) {
  for (const [act, added] of steps) {
    await act(page);
    text += added;
    await waitForTranscript(page, text + PROMPT, stop);
  }
  return text;
}

async function desktop(browser) {
  // A server that refuses HEAD, and holds the emulator's second half
  // until the page has said that nothing comes.
  const { server, log, url, release } = await serve(SITE, "tools/peltrax",
    { head: 405, held: siteName(SITE, "emulators/wdosbox.wasm") });
  const { page, trouble, stop } = await watch(browser, url, /status of 405/);
  try {
    await page.setViewport({ width: 1024, height: 900 });
    await page.goto(url);
    const wasm = siteName(SITE, "emulators/wdosbox.wasm").replace(/[./]/g, "\\$&");
    await waitForStatus(page, new RegExp("^Loading DOSBox: [\\d.]+ of [\\d.]+ MB \\(\\d+%\\) Waiting " +
                                         `for the network: nothing more of ${wasm} has come ` +
                                         "for 5 s\\. Check the connection, or try again\\.$"));
    release();
    await waitForTranscript(page, START + PROMPT, stop);
    await waitForScreen(page);
    await waitForStatusShown(page, RUNNING);
    assert.deepStrictEqual(await page.$$eval("#try button", (b) => b.map((e) => e.textContent)),
                           TRY);
    // The style sheet served without its comments and blanks is the
    // source's, rule for rule, as the browser reads them.
    const source = /^<style>(.*?)<\/style>/ms.exec(
      fs.readFileSync(path.join(__dirname, "..", "..", "web", "index.html"), "utf8"))[1];
    const [served, parsed] = await page.evaluate((source) => {
      const rules = (sheet) => [...sheet.cssRules].map((r) => r.cssText);
      const sheet = new CSSStyleSheet();
      sheet.replaceSync(source);
      return [rules(document.querySelector("style").sheet), rules(sheet)];
    }, source);
    assert.ok(served.length > 20, `the served style sheet: ${served.length} rules`);
    assert.deepStrictEqual(served, parsed, "the served style sheet's rules");
    let from = (await statuses(page)).length;
    await page.click("#dos");
    await waitForStatusShown(page, TYPING, from);

    let text = await run(page, stop, START, [
      // Every request typed at once: the page keeps the keys until DOS
      // reads them, through the bell of the one that fails.
      [async (p) => { for (const [l] of SESSION) await typeLine(p, l); },
       SESSION.map(([l, answer]) => line(l, answer)).join("")],
      ...["french", "german"].map((layout) => [async (p) => {
        for (const [l] of TRIED)
          assert.deepStrictEqual(await dispatch(p, "keys", layoutEvents(layout, l)), []);
      }, TRIED.map(([l, answer]) => line(l, answer)).join("")]),
      // Backspace as DOS took it.
      [async (p) => {
        await p.keyboard.type("XX");
        await p.keyboard.press("Backspace");
        await p.keyboard.press("Backspace");
        await typeLine(p, "VER");
      }, line("VER", VERSION)],
      // The keypad, whatever DOS's Num Lock.
      [async (p) => {
        await p.keyboard.type("ECHO ");
        await dispatch(p, "keys", [["1", "Numpad1"], [".", "NumpadDecimal"], ["2", "Numpad2"],
                                   ["-", "NumpadSubtract"], ["+", "NumpadAdd"], ["*", "NumpadMultiply"],
                                   ["/", "NumpadDivide"], ["Enter", "NumpadEnter"]]
          .map(([key, code]) => ({ key, code })));
      }, line("ECHO 1.2-+*/", "1.2-+*/\n\n")],
      // EXIT ends the shell, and the autoexec starts another.
      [(p) => typeLine(p, "EXIT"), line("EXIT", "\n\n\n" + SHELL)],
    ]);
    assert.strictEqual(await page.$eval("#dos", (e) => e.dataset.bells),
                       String(1 + 2 * BELLS_TRIED), "a flash for every bell");
    assert.doesNotMatch(text, /[\x00-\x09\x0b-\x1f\x7f]/, "no control characters");

    // Left alone at the prompt it rests; the next key wakes it.
    await page.focus("#keyboard");
    await waitForStatus(page, /^Resting while idle: the next key, tap or paste wakes DOS\. The shell ended with EXIT and started again\.$/);
    from = (await statuses(page)).length;
    text = await run(page, stop, text, [[(p) => typeLine(p, "VER"), line("VER", VERSION)]]);
    await waitForStatusShown(page, TYPING, from);
    await page.screenshot({ path: path.join(OUT, `browser-${BROWSER}-desktop.png`) });

    // Tab stays DOS's; F10 gives the keyboard back, and Tab goes on from
    // the DOS screen, to the Try list, and Shift+Tab back to the screen.
    // F10 comes right after a Tab that DOS completes a name for: a DOS at
    // rest, a second after the screen last changed, would say so instead
    // of who has the keyboard.
    await page.keyboard.press("Tab");
    assert.strictEqual(await focused(page), "keyboard");
    from = (await statuses(page)).length;
    await page.keyboard.press("Tab");
    await page.keyboard.press("F10");
    assert.notStrictEqual(await focused(page), "keyboard");
    await waitForStatusShown(page, RUNNING, from);
    await page.keyboard.press("Tab");
    assert.strictEqual(await page.evaluate(() => document.activeElement.textContent), TRY[0],
                       "Tab after F10");
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    assert.strictEqual(await focused(page), "keyboard", "Shift+Tab back to the screen");

    assert.deepStrictEqual(await trouble(), []);
    // The texts (the licences and the notice) and PELTRAX's source are
    // there to be read, not loaded: the page links to each, and each
    // text is served as it is. The compressed copies are never asked for
    // by name: each came in its file's stead, brotli being what both
    // browsers take first.
    const read = siteFiles(SITE).filter((f) => READ.test(f));
    const texts = read.filter((f) => f.endsWith(".txt"));
    const files = siteFiles(SITE).filter((f) => !COPY.test(f));
    assert.deepStrictEqual([...new Set(log.loaded)].sort(),
                           files.filter((f) => !read.includes(f) || MANUALS.includes(f)),
                           "the page loads every file of the site but the texts and the " +
                           "downloads, and the manuals once keys are typed");
    // It asks for them all from its head, the wasm first, but for itself
    // and its worker.
    const head = fs.readFileSync(path.join(SITE, "index.html"), "utf8").split("</head>")[0];
    const asked = [...head.matchAll(/<(?:link rel="preload"|script)[^>]* (?:href|src)="([^"]+)"/g)]
      .map((m) => m[1]);
    assert.deepStrictEqual([...asked].sort(), files.filter((f) =>
      !read.includes(f) && !["index.html", "sw.js"].includes(f)), "what the head asks for");
    assert.strictEqual(asked[0], siteName(SITE, "emulators/wdosbox.wasm"));
    assert.deepStrictEqual(Object.entries(log.coding).filter(([f]) => !read.includes(f))
                             .map(([f, c]) => [f, c, fs.existsSync(path.join(SITE, f + ".br"))])
                             .filter(([, c, copy]) => c !== (copy ? "br" : "identity")), [],
                           "each file with a copy came as brotli, the others as they are");
    assert.deepStrictEqual(log.refused, []);
    const links = await page.$$eval("a", (as) => as.map((a) => a.getAttribute("href")));
    assert.deepStrictEqual(links.sort(), read,
                           "the page links to every text, and to PELTRAX's source");
    for (const text of texts) {
      const got = await page.evaluate(async (href) => {
        const r = await fetch(href);
        return [r.status, r.headers.get("Content-Type"), await r.text()];
      }, text);
      assert.deepStrictEqual(got, [200, "text/plain; charset=utf-8",
                                   fs.readFileSync(path.join(SITE, text), "utf8")], text);
    }
  } catch (e) {
    const shot = path.join(OUT, `browser-${BROWSER}-failure.png`);
    await page.screenshot({ path: shot }).catch(() => {});
    e.message += `\n(trouble: ${JSON.stringify(await trouble().catch(() => []))}; ` +
                 `screenshot: ${shot})`;
    throw e;
  } finally {
    await page.close();
    server.close();
  }
}

// A phone: a tap on the screen, then a virtual keyboard's text and Enter,
// and a line ended as a line break.
// Its server sends the files as they are, as any static host can.
async function phone(browser) {
  const { server, url, log } = await serve(SITE, "peltrax", { plain: true });
  const { page, trouble, stop } = await watch(browser, url);
  try {
    await page.setViewport({ width: 390, height: 844, hasTouch: true,
                             isMobile: BROWSER === "chromium" });
    await page.goto(url);
    await waitForTranscript(page, START + PROMPT, stop);
    const box = await (await page.$("#dos")).boundingBox();
    assert.ok(box.width >= 360, `the DOS screen is ${box.width} px wide`);
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    assert.strictEqual(await focused(page), "keyboard");
    await dispatch(page, "virtual", VIRTUAL);
    await waitForTranscript(page, START + line("PELTRAX ? F:", "No root assigned\n") +
                            line("PELTRAX F:=SYS:LOGIN", "Assign root successfull\n\n") + PROMPT,
                            stop);
    await waitForScreen(page);
    await page.screenshot({ path: path.join(OUT, `browser-${BROWSER}-phone.png`),
                            fullPage: true });
    assert.deepStrictEqual(await trouble(), []);
    assert.deepStrictEqual(Object.values(log.coding).filter((c) => c !== "identity"), []);
  } finally {
    await page.close();
    server.close();
  }
}

// The status line when the page cannot start, each case on a server of
// its own: a pattern with the status's words, and any text after it.
async function cannotStart(browser) {
  const [wasm, worker, loader, nwsim, page] = ["emulators/wdosbox.wasm", "emulators/wdosbox.js",
    "emulators/emulators.js", "NWSIM.COM", "page.js"].map((f) => siteName(SITE, f));
  const words = (text) => text.replace(/[.*+?^${}()|[\]\\/]/g, "\\$&");
  const said = (text) => new RegExp(`^${words(text)}$`);
  const missing = (files) => said(`Missing from the site: ${files}. The site may have ` +
                                  "changed: reload the page.");
  const cases = [
    // The files a server has not: the page's own requests, its code and
    // the emulator's loader, which their script elements ask for, and
    // the worker script, which the page hands the loader. (The faults of
    // a file that comes are test_faults.js's.)
    [{ hidden: [wasm, nwsim] }, missing(`${wasm}, ${nwsim}`)],
    [{ hidden: [loader] }, missing(loader)],
    [{ hidden: [worker] }, missing(worker)],
    [{ hidden: [page] }, missing(page)],
    // Code that fails as it starts, as in a browser that lacks what it
    // needs.
    [{}, new RegExp(`^The page's code \\(${words(page)}\\) did not start: .+\\. Reload the ` +
                    "page; if it fails again, try another browser\\.$"),
     () => { delete window.TextEncoder; }],
    // A host whose policy lets no worker start from a blob: address.
    [{ headers: { "Content-Security-Policy": "worker-src 'self'" } },
     said(`DOSBox's worker (${worker}, started from a blob: address) was refused by the ` +
          "page's Content-Security-Policy, whose worker-src must allow blob:. The host's " +
          "policy must change: reloading will not help.")],
    ["file://" + path.resolve(SITE, "index.html"),
     said("This page cannot run from a file: serve its folder with any static web server, " +
          "e.g. python3 -m http.server in that folder, then open http://localhost:8000/")],
  ];
  for (const [how, want, before] of cases) {
    const server = typeof how === "string" ? null : await serve(SITE, "peltrax", how);
    const tab = await browser.newPage();
    try {
      if (before) await tab.evaluateOnNewDocument(before);
      await tab.goto(server ? server.url : how);
      await waitForStatus(tab, want);
      // A button tries again where reloading may help.
      assert.strictEqual(await tab.$eval("#again", (b) => !b.hidden),
                         /reload the page/i.test(await status(tab)), await status(tab));
    } finally {
      await tab.close();
      if (server) server.server.close();
    }
  }
}

// The page's Content-Security-Policy, as strict as the page allows: only
// its own scripts, its guard by its hash, WebAssembly and the emulator's
// worker from a blob: address, its <style> by its hash, and nothing else.
const STRICT = {
  "default-src": "'none'", "script-src": "'self' 'wasm-unsafe-eval' 'sha256-HASH'",
  "worker-src": "'self' blob:", "connect-src": "'self'", "img-src": "data:",
  "style-src": "'sha256-HASH'", "base-uri": "'none'", "form-action": "'none'",
  "object-src": "'none'",
};

// The comments of the page as served: its licence's alone.
const comments = () => fs.readFileSync(path.join(SITE, "index.html"), "utf8")
  .match(/<!--.*?-->/gs);

function policy() {
  const html = fs.readFileSync(path.join(SITE, "index.html"), "utf8");
  const [, text] = /<meta http-equiv="Content-Security-Policy"\s+content="([^"]*)">/.exec(html);
  return Object.fromEntries(text.split(/;\s*/).map((d) => {
    const [name, ...sources] = d.split(/\s+/);
    return [name, sources.join(" ").replace(/'sha256-[A-Za-z0-9+/]{43}='$/, "'sha256-HASH'")];
  }));
}

async function main() {
  const all = siteFiles(SITE);
  const files = all.filter((f) => !COPY.test(f));
  const bytes = (f) => fs.statSync(path.join(SITE, f)).size;
  const size = files.filter((f) => !DOWNLOADS.test(f)).reduce((n, f) => n + bytes(f), 0);
  assert.ok(size <= SITE_LIMIT, `the site's files are ${size} bytes, over ${SITE_LIMIT}`);
  const loads = files.filter((f) => !READ.test(f));
  const wire = loads.reduce((n, f) => n + bytes(all.includes(f + ".br") ? f + ".br" : f), 0);
  assert.ok(wire <= WIRE_LIMIT, `the page's files, compressed, are ${wire} bytes, over ${WIRE_LIMIT}`);
  assert.deepStrictEqual(files.filter((f) => /jspi|\.map$|\.symbols$|dosbox-x/.test(f)), []);
  assert.deepStrictEqual(policy(), STRICT, "the page's Content-Security-Policy");
  assert.deepStrictEqual(comments(), [
    "<!-- SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers -->",
    "<!-- SPDX-License-Identifier: MIT -->"], "the served page's comments");

  const browser = await launch(BROWSER);
  try {
    await desktop(browser);
    await phone(browser);
    await cannotStart(browser);
  } finally {
    await browser.close();
  }
  console.log(`browser page in ${BROWSER}: ${files.length} files, ${size} bytes ` +
              `(${wire} as brotli); every request answered`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
