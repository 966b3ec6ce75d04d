// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The browser page as a first-time visitor meets it, in headless
// chromium or firefox, on a desktop and on a phone:
//
//     node test_visitor.js SITE_DIR OUT_DIR chromium|firefox [clean-load]
//
// Each case starts from PELTRAX's usage text and the Try list, then
// compares what each step adds to the transcript (blank lines aside, as
// shells space their output differently). With clean-load, it checks
// only that a load has no failed request and fetches no file twice.
// Screenshots go to OUT_DIR.
"use strict";

const assert = require("assert");
const { execFileSync } = require("child_process");
const crypto = require("crypto");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve, launch, transcript, status, typeLine, waitForAdded, waitForStatus, paste,
        waitForPromptLine } = require("../../tools/browser/browser");

const [SITE, OUT, BROWSER, ONLY] = process.argv.slice(2);
const LIMIT_MS = 60000; // for a failure to show, not a budget
const PROMPT = "C:\\>";
const CHROMIUM = BROWSER === "chromium";
const DESKTOP = { width: 1280, height: 720 };
const PORTRAIT = { width: 390, height: 844, hasTouch: true, isMobile: true };
const LANDSCAPE = { width: 844, height: 390, hasTouch: true, isMobile: true };

const line = (l, answer) => `${PROMPT}${l}\n${answer}`;

// A page of the site at viewport, its usage and the prompt shown, with
// the page errors it meets.
async function open(browser, url, viewport) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.setViewport(viewport);
  await page.goto(url);
  await waitForText(page, (t) => t.includes("Usage : PELTRAX") && t.endsWith("]\n\nC:\\>"),
                    "the usage text and the prompt");
  return { page, errors };
}

// Waits until test (a function, run in the page) holds of the transcript.
async function waitForText(page, test, what) {
  try {
    await page.waitForFunction(`(${test})(document.getElementById("transcript").textContent)`,
                               { timeout: LIMIT_MS, polling: 50 });
  } catch (e) {
    throw new Error(`the transcript does not show ${what} (${e.message}):\n` +
                    `${await transcript(page)}\n--- status: ${await status(page)}`);
  }
}

// Runs act, then waits until the transcript adds what it should, blank
// lines aside.
const step = (page, act, added) => waitForAdded(page, act, added, PROMPT, LIMIT_MS, true);

const focused = (page) => page.evaluate(() => document.activeElement.id);

// Text as a phone's keyboard sends it: beforeinput events, a line end
// as insertLineBreak, each left to the browser if the page takes none.
const virtualType = (page, text) => page.evaluate((text) => {
  const target = document.getElementById("keyboard");
  for (const ch of text) {
    const init = { bubbles: true, cancelable: true, data: ch === "\n" ? null : ch,
                   inputType: ch === "\n" ? "insertLineBreak" : "insertText" };
    if (!target.dispatchEvent(new InputEvent("beforeinput", init))) continue;
    target.value += ch;
    target.dispatchEvent(new InputEvent("input", init));
  }
}, text);

// A tap on the key row's button labelled label.
async function tapKey(page, label) {
  const r = await page.$$eval("#keyrow button", (bs, label) => {
    const { x, y, width, height } = bs.find((b) => b.textContent === label).getBoundingClientRect();
    return { x, y, width, height };
  }, label);
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
}

// The aria-live of the region that holds the last text node of the
// page that holds text and is in a live region, or null.
const liveRegionOf = (page, text) => page.evaluate((text) => {
  const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  let found = null;
  while (walk.nextNode())
    if (walk.currentNode.data.includes(text) && walk.currentNode.parentElement.closest("[aria-live]"))
      found = walk.currentNode;
  const region = found && found.parentElement.closest("[aria-live]");
  return region && region.getAttribute("aria-live");
}, text);

// Asserts that the last text of the transcript that is text is in view,
// at 14 px or more where the view is a phone's, with no sideways scroll,
// and that the DOS screen is drawn at a whole number of the display's
// pixels, or smoothed.
async function assertReadable(page, text, size = "") {
  const seen = await page.evaluate((text) => {
    const walk = document.createTreeWalker(document.getElementById("transcript"),
                                           NodeFilter.SHOW_TEXT);
    let node = null;
    while (walk.nextNode()) if (walk.currentNode.data.includes(text)) node = walk.currentNode;
    const at = node.data.lastIndexOf(text);
    const range = document.createRange();
    range.setStart(node, at);
    range.setEnd(node, at + text.length);
    const r = range.getBoundingClientRect();
    const screen = document.getElementById("screen");
    return { top: r.top, bottom: r.bottom, left: r.left, right: r.right,
             font: parseFloat(getComputedStyle(node.parentElement).fontSize),
             scroll: document.documentElement.scrollWidth, width: innerWidth, height: innerHeight,
             scale: screen.getBoundingClientRect().width * devicePixelRatio / screen.width,
             rendering: getComputedStyle(screen).imageRendering };
  }, text);
  const where = `${size} ${JSON.stringify(seen)}`;
  assert.ok(seen.top >= 0 && seen.bottom <= seen.height && seen.left >= 0 &&
            seen.right <= seen.width, `the answer in view: ${where}`);
  if (seen.width < 700) assert.ok(seen.font >= 14, `the answer's font: ${where}`);
  assert.ok(seen.scroll <= seen.width, `no sideways scroll: ${where}`);
  assert.ok(seen.rendering === "auto" ||
            (Number.isInteger(seen.scale) && /pixelated|crisp-edges/.test(seen.rendering)),
            `the DOS screen at a whole scale, or smoothed: ${where}`);
}

// Whether the element (a selector) lies wholly inside the view.
const inView = (page, selector) => page.$$eval(selector, (es) => es.every((e) => {
  const r = e.getBoundingClientRect();
  return r.width > 0 && r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight &&
         r.right <= innerWidth;
}));

// The visible controls smaller than size x size CSS px.
const smallControls = (page, size) => page.evaluate((size) =>
  [...document.querySelectorAll("button, a, input, select")].filter((e) => {
    const r = e.getBoundingClientRect();
    return e.offsetParent && (r.width < size || r.height < size);
  }).map((e) => e.textContent), size);

// The accessibility tree as a screen reader reads it (chromium's, which
// puppeteer gives; in firefox the DOM's names and descriptions), written
// to OUT_DIR for a person to read, and the DOS input's description.
async function listen(page) {
  let tree = null;
  try {
    tree = await page.accessibility.snapshot();
  } catch {
    // firefox through WebDriver BiDi has no accessibility tree to give
  }
  const lines = [];
  const walk = (node, depth) => {
    lines.push(`${"  ".repeat(depth)}${node.role} ${JSON.stringify(node.name || "")}` +
               (node.description ? ` (${node.description})` : "") +
               (node.focused ? " [focused]" : ""));
    for (const child of node.children || []) walk(child, depth + 1);
  };
  let input;
  if (tree) {
    walk(tree, 0);
    const find = (node) => (node.name === "DOS screen: type here" ? node
      : (node.children || []).map(find).find(Boolean));
    input = find(tree);
  } else {
    input = await page.$eval("#keyboard", (e) => ({
      name: e.getAttribute("aria-label"),
      description: e.getAttribute("aria-describedby").split(" ")
        .map((id) => document.getElementById(id).textContent.replace(/\s+/g, " ").trim()).join(" "),
    }));
    lines.push(`textbox ${JSON.stringify(input.name)} (${input.description})`);
  }
  fs.writeFileSync(path.join(OUT, `browser-${BROWSER}-visitor-a11y.txt`), lines.join("\n") + "\n");
  assert.ok(input, "the DOS screen's input in the accessibility tree");
  assert.match(input.description || "", /F10 gives the keyboard back to the page/,
               "the DOS input's description");
}

const shot = (page, name) =>
  page.screenshot({ path: path.join(OUT, `browser-${BROWSER}-visitor-${name}.png`) });

// Keys typed while the emulator loads wait, the status says so, and
// they are typed once the shell reads the keyboard.
async function typingWhileLoading(browser) {
  const wasm = fs.readdirSync(path.join(SITE, "emulators")).find((f) => f.endsWith(".wasm"));
  const { server, url, release } = await serve(SITE, "peltrax",
                                               { held: "emulators/" + wasm });
  const page = await browser.newPage();
  try {
    await page.setViewport(DESKTOP);
    // What the page's live regions say, as a screen reader hears them.
    await page.evaluateOnNewDocument(() => {
      window.spoken = [];
      new MutationObserver((changes) => {
        for (const c of changes) {
          const region = c.target.nodeType === 1 ? c.target : c.target.parentElement;
          const live = region.closest("[aria-live], [role=status], [role=log], [role=alert]");
          if (live && live.id !== "dos-said" && live.textContent) window.spoken.push(live.textContent);
        }
      }).observe(document, { subtree: true, childList: true, characterData: true });
    });
    await page.goto(url);
    await waitForStatus(page, /^Loading/);
    const full = () => page.$eval("#full", (e) => e.getBoundingClientRect().top);
    const loading = await full();
    await page.focus("#keyboard");
    await typeLine(page, "PELTRAX ? F:");
    await waitForStatus(page, /Typed ahead: 13 keys wait until DOS reads the keyboard\.$/);
    release();
    await waitForText(page, (t) => t.includes("Usage : PELTRAX") &&
                                   t.endsWith("C:\\>PELTRAX ? F:\nNo root assigned\nC:\\>"),
                      "the typed-ahead request answered");
    assert.doesNotMatch(await status(page), /Typed ahead/);
    // Nothing moves when the load ends, and of the load a screen reader
    // hears only that DOS runs.
    assert.strictEqual(await full(), loading, "where Full screen stands");
    assert.deepStrictEqual(await page.evaluate(() => window.spoken),
                           ["Running: the DOS screen has the keyboard (F10 gives it back)."]);
  } finally {
    await page.close();
    server.close();
  }
}

// The first view on a desktop: what PELTRAX is, the DOS screen and the
// Try list in view. A Try button leaves the keyboard with DOS: the next
// keys, Space and Enter among them, go to DOS.
async function desktop(browser, url) {
  const { page, errors } = await open(browser, url, DESKTOP);
  try {
    const intro = await page.$eval("header", (e) => e.innerText);
    assert.match(intro, /^PELTRAX.*\n+PELTRAX assigns, deletes or reports the root of a NetWare/);
    assert.match(intro, /real DOS program.*emulator.*NWSIM stands in for the NetWare shell/s);
    assert.ok(await inView(page, "#dos"), "the DOS screen is in view");
    assert.ok(await inView(page, "#try button"), "the Try list is in view");
    assert.match(await page.$eval("#machine", (e) => e.innerText), /F10/);
    await step(page, () => page.click("#try li:nth-child(2) button"),
               line("PELTRAX ? F:", "No root assigned\n"));
    assert.strictEqual(await focused(page), "keyboard");
    await step(page, () => typeLine(page, "PELTRAX F:=SYS:LOGIN"),
               line("PELTRAX F:=SYS:LOGIN", "Assign root successfull\n"));
    await shot(page, "desktop");
    // What DOS writes is in a live region, which a screen reader speaks,
    // once the screen holds still.
    await page.waitForFunction(() => document.getElementById("dos-said").textContent
      .includes("Assign root successfull"), { timeout: LIMIT_MS, polling: 50 });
    assert.strictEqual(await liveRegionOf(page, "Assign root successfull"), "polite");
    // As a screen reader meets the DOS screen's input: its name, and a
    // description that says how to leave it.
    await listen(page);
    // F10 gives the keyboard back: Tab goes on from the DOS screen, to
    // the Try list, and Shift+Tab back to the screen.
    await page.keyboard.press("F10");
    await page.keyboard.press("Tab");
    assert.strictEqual(await page.evaluate(() => document.activeElement.textContent),
                       "PELTRAX F:=SYS:PUBLIC\\UTIL", "Tab after F10");
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    assert.strictEqual(await focused(page), "keyboard", "Shift+Tab back to the screen");

    // The prompt line holds what is typed, as DOS shows it, with no
    // blanks at its end; the arrow up recalls the last line.
    await page.keyboard.type("PELTRAX ?  ");
    await waitForPromptLine(page, "C:\\>PELTRAX ?");
    for (let i = 0; i < 3; i++) await page.keyboard.press("Backspace");
    await waitForPromptLine(page, "C:\\>PELTRAX");
    await step(page, () => typeLine(page, "? F:"),
               line("PELTRAX ? F:", "You are 0 level(s) below the assigned root\n"));
    await page.keyboard.press("ArrowUp");
    await waitForPromptLine(page, "C:\\>PELTRAX ? F:");
    await step(page, () => page.keyboard.press("Enter"),
               line("PELTRAX ? F:", "You are 0 level(s) below the assigned root\n"));
    assert.doesNotMatch(await transcript(page), / \n/, "no line ends in a blank");

    // Pasted from a web page or a chat: Unicode spaces are spaces and
    // curly quotes straight; a character with no key is named.
    await step(page, () => paste(page, "PELTRAX\u00a0-DEL\u202fF:\r\n"),
               line("PELTRAX -DEL F:", "Delete root successfull\n"));
    await step(page, () => paste(page, "ECHO \u2018x\u2019\u2007\u201cy\u201d\n"),
               line("ECHO 'x' \"y\"", "'x' \"y\"\n"));
    await paste(page, "\u00e9\u200b");
    await waitForStatus(page, / Not typed, as no key of DOS's US keyboard makes it: "é" \(U\+00E9\), U\+200B\.$/);
    // The note stays, and names each character, until a line is typed.
    await page.keyboard.type("\u20ac");
    await waitForStatus(page, / Not typed, as no key of DOS's US keyboard makes it: "é" \(U\+00E9\), U\+200B, "€" \(U\+20AC\)\.$/);
    await waitForPromptLine(page, PROMPT);
    await page.keyboard.press("Enter");
    await waitForStatus(page, /^Running: the DOS screen has the keyboard \(F10 gives it back\)\.$/);
    await waitForPromptLine(page, PROMPT);

    // EXIT ends the shell, and the status says that another started.
    await page.keyboard.type("EXIT");
    await page.keyboard.press("Enter");
    await waitForStatus(page, / The shell ended with EXIT and started again\.$/);
    await waitForPromptLine(page, PROMPT);

    // Full screen, and back, the keyboard still DOS's.
    await page.click("#full");
    await page.waitForFunction(() => {
      const r = document.getElementById("dos").getBoundingClientRect();
      return r.height >= innerHeight * 0.85;
    }, { timeout: LIMIT_MS });
    assert.strictEqual(await focused(page), "keyboard");
    // F10 gives the keyboard back in full screen too: to the button that
    // leaves it, inside it; Shift+Tab goes back to the screen.
    await page.keyboard.press("F10");
    assert.strictEqual(await focused(page), "leave", "F10 in full screen");
    assert.ok(await page.$eval("#leave", (e) => e.offsetParent !== null &&
                                             e.closest("#machine") !== null), "the button is shown");
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    assert.strictEqual(await focused(page), "keyboard", "Shift+Tab back to the screen");
    await shot(page, "full-screen");
    await page.click("#leave");
    await page.waitForFunction(() => !document.fullscreenElement &&
                                     !document.getElementById("machine").classList.contains("full"));
    assert.deepStrictEqual(errors, []);
  } finally {
    await page.close();
  }
}

// A composition (a phone keyboard with word prediction) shows on the
// DOS line as it is composed, what it takes back erased, and the word
// it commits is typed once. Chromium composes through its input method
// interface; in firefox the page gets a composition's events.
async function composition(browser, url) {
  const { page, errors } = await open(browser, url, DESKTOP);
  try {
    await page.click("#dos");
    const cdp = CHROMIUM && await page.createCDPSession();
    const events = (text, end) => page.evaluate((text, end) => {
      const target = document.getElementById("keyboard");
      if (!target.value) target.dispatchEvent(new CompositionEvent("compositionstart"));
      target.value = text;
      target.dispatchEvent(new InputEvent("input", { isComposing: true, data: text,
                                                     inputType: "insertCompositionText" }));
      if (end) target.dispatchEvent(new CompositionEvent("compositionend", { data: text }));
    }, text, end);
    const compose = (text) => cdp
      ? cdp.send("Input.imeSetComposition",
                 { text, selectionStart: text.length, selectionEnd: text.length })
      : events(text, false);
    const commit = (text) => cdp ? cdp.send("Input.insertText", { text }) : events(text, true);
    for (const text of ["pel", "pelx", "pelt"]) {
      await compose(text);
      await waitForPromptLine(page, PROMPT + text);
    }
    await step(page, async () => {
      await commit("peltrax");
      await typeLine(page, " ? F:");
    }, line("peltrax ? F:", "No root assigned\n"));
    assert.deepStrictEqual(errors, []);
  } finally {
    await page.close();
  }
}

// A phone held upright: the first view holds the DOS screen and the Try
// list, every control is big enough for a finger, the help speaks of no
// Tab or F10, an answer is readable in view with no sideways scroll, and
// the key row types with the keyboard kept.
async function portrait(browser, url) {
  const { page, errors } = await open(browser, url, PORTRAIT);
  try {
    assert.ok(await inView(page, "#dos"), "the DOS screen is in view");
    assert.ok(await inView(page, "#try button"), "the Try list is in view");
    assert.deepStrictEqual(await smallControls(page, 44), [], "controls under 44 x 44 px");
    assert.doesNotMatch(await page.$eval("body", (e) => e.innerText), /F10|Tab goes/);
    const box = await (await page.$("#dos")).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    assert.strictEqual(await focused(page), "keyboard");
    await step(page, () => virtualType(page, "PELTRAX F:=SYS:LOGIN\n"),
               line("PELTRAX F:=SYS:LOGIN", "Assign root successfull\n"));
    await assertReadable(page, "Assign root successfull");

    for (const [key, prompt] of [["\\", "C:\\>\\"], [":", "C:\\>\\:"]]) {
      await tapKey(page, key);
      await waitForPromptLine(page, prompt);
      assert.strictEqual(await focused(page), "keyboard", `the focus after ${key}`);
    }
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Backspace");
    await waitForPromptLine(page, PROMPT);
    await tapKey(page, "\u2191");
    await waitForPromptLine(page, "C:\\>PELTRAX F:=SYS:LOGIN");
    await step(page, () => page.keyboard.press("Enter"),
               line("PELTRAX F:=SYS:LOGIN", "Assign root successfull\n"));
    const t = await (await page.$("#try li:nth-child(2) button")).boundingBox();
    await step(page, () => page.touchscreen.tap(t.x + t.width / 2, t.y + t.height / 2),
               line("PELTRAX ? F:", "You are 0 level(s) below the assigned root\n"));
    assert.strictEqual(await focused(page), "keyboard", "the focus after a Try button");
    await shot(page, "portrait");
    assert.deepStrictEqual(errors, []);
  } finally {
    await page.close();
  }
}

// The sizes visitors bring: desktops, and phones held upright and
// sideways (in chromium, which emulates them, with touch, and the key
// row in one row, or one column beside the screen). In each, an answer
// is readable in view with no sideways scroll, and the screen is sharp
// or smooth; each is pictured.
const SIZES = [[1280, 720], [1366, 768], [1920, 1080], [360, 640], [640, 360], [390, 844],
               [844, 390]];

async function sizes(browser, url) {
  for (const [width, height] of SIZES) {
    const phone = CHROMIUM && Math.min(width, height) < 500;
    const { page, errors } = await open(browser, url, { width, height, hasTouch: phone,
                                                        isMobile: phone });
    try {
      await page.focus("#keyboard");
      await step(page, () => typeLine(page, "PELTRAX F:=SYS:LOGIN"),
                 line("PELTRAX F:=SYS:LOGIN", "Assign root successfull\n"));
      await assertReadable(page, "Assign root successfull", `${width}x${height}`);
      if (phone) {
        const row = await page.$$eval("#keyrow button", (bs, across) => new Set(bs.map((b) =>
          Math.round(b.getBoundingClientRect()[across ? "top" : "left"]))).size, width < height);
        assert.strictEqual(row, 1, `${width}x${height}: the key row in one line`);
      }
      await shot(page, `${width}x${height}`);
      assert.deepStrictEqual(errors, []);
    } finally {
      await page.close();
    }
  }
}

// A phone held sideways: the DOS screen takes the height.
async function landscape(browser, url) {
  const { page, errors } = await open(browser, url, LANDSCAPE);
  try {
    const { height } = await (await page.$("#screen")).boundingBox();
    assert.ok(height >= 0.85 * LANDSCAPE.height, `the DOS screen is ${height} px high`);
    assert.deepStrictEqual(await smallControls(page, 44), [], "controls under 44 x 44 px");
    await page.click("#dos");
    await step(page, () => typeLine(page, "PELTRAX ? F:"), line("PELTRAX ? F:", "No root assigned\n"));
    await shot(page, "landscape");
    assert.deepStrictEqual(errors, []);
  } finally {
    await page.close();
  }
}

// The release's files, linked from the page and served from the site
// as the release (build/dist, which the build makes) has them: each
// [its address, what its link says, its bytes].
function downloads() {
  const dist = path.join(OUT, "dist");
  const unzip = (zip, entry) => execFileSync("unzip", ["-p", zip, entry],
                                             { maxBuffer: 1 << 26 });
  const dosPackage = path.join(dist, "PELTRAX.ZIP");
  const sources = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "peltrax-")), "SOURCES.ZIP");
  fs.writeFileSync(sources, unzip(dosPackage, "SOURCE/PELTRAX/SOURCES.ZIP"));
  const table = [
    ["PELTRAX.ZIP", /^PELTRAX\.ZIP$/, fs.readFileSync(dosPackage)],
    ["peltrax.img", /^peltrax\.img$/, fs.readFileSync(path.join(dist, "peltrax.img"))],
    ["SOURCES.ZIP", /source/, fs.readFileSync(sources)],
    ["README.txt", /README/, unzip(dosPackage, "DOC/PELTRAX/README.TXT")],
    ["CHANGELOG.txt", /changes/, unzip(sources, "peltrax-1.1/CHANGELOG")],
  ];
  fs.rmSync(path.dirname(sources), { recursive: true });
  return table;
}

async function download(browser, url) {
  const { page } = await open(browser, url, DESKTOP);
  const sha256 = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");
  try {
    for (const [href, says, bytes] of downloads()) {
      const text = await page.$$eval(`a[href="${href}"]`, (as) => as.map((a) => a.textContent));
      assert.strictEqual(text.length, 1, `one link to ${href}`);
      assert.match(text[0], says, `the link to ${href}`);
      const got = await page.evaluate(async (href) => {
        const r = await fetch(href);
        const digest = await crypto.subtle.digest("SHA-256", await r.arrayBuffer());
        return [r.status, Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0"))
          .join("")];
      }, href);
      assert.deepStrictEqual(got, [200, sha256(bytes)], `${href}: the release's bytes`);
    }
  } finally {
    await page.close();
  }
}

// A tab that loads hidden rests at once: while it is hidden its status
// never says that DOS runs; shown, it wakes and answers.
async function loadedHidden(browser, url) {
  const page = await browser.newPage();
  const front = await browser.newPage();
  try {
    await page.setViewport(DESKTOP);
    await page.evaluateOnNewDocument(() => {
      window.statuses = [];
      document.addEventListener("DOMContentLoaded", () => {
        const line = document.getElementById("status");
        new MutationObserver(() => window.statuses.push([document.hidden, line.textContent]))
          .observe(line, { subtree: true, childList: true, characterData: true });
      });
    });
    await front.bringToFront();
    await page.goto(url);
    await page.waitForFunction(() => window.statuses.some(([hidden, text]) =>
      hidden && text.startsWith("Resting")), { timeout: LIMIT_MS, polling: 50 });
    await page.bringToFront();
    await waitForText(page, (t) => t.endsWith("]\n\nC:\\>"), "the prompt");
    await page.focus("#keyboard");
    await step(page, () => typeLine(page, "PELTRAX ? F:"),
               line("PELTRAX ? F:", "No root assigned\n"));
    const said = await page.evaluate(() => window.statuses);
    assert.deepStrictEqual(said.filter(([hidden, text]) => hidden && text.startsWith("Running")),
                           [], "the status while hidden");
  } finally {
    await front.close();
    await page.close();
  }
}

// A load asks for each file once and has no failed request.
async function cleanLoad(browser) {
  const { server, url, log } = await serve(SITE, "peltrax");
  const failed = [];
  const page = await browser.newPage();
  page.on("requestfailed", (r) => failed.push(`${r.method()} ${r.url()}: ` +
                                              (r.failure() && r.failure().errorText)));
  try {
    await page.goto(url);
    await waitForText(page, (t) => t.endsWith("]\n\nC:\\>"), "the prompt");
    // The service worker, which keeps the site for the next visit, has
    // filled its cache once it controls the page: from what the visit
    // loaded, not by asking again.
    await page.waitForFunction(() => navigator.serviceWorker.controller,
                               { timeout: LIMIT_MS, polling: 50 });
    assert.deepStrictEqual(failed, [], "failed requests");
    assert.deepStrictEqual(log.served.filter((f, i) => log.served.indexOf(f) !== i), [],
                           "files asked for twice");
  } finally {
    await page.close();
    server.close();
  }
}

async function main() {
  const browser = await launch(BROWSER);
  const { server, url } = await serve(SITE, "peltrax");
  try {
    if (ONLY === "clean-load") {
      await cleanLoad(browser);
    } else {
      await typingWhileLoading(browser);
      await desktop(browser, url);
      await download(browser, url);
      await composition(browser, url);
      await sizes(browser, url);
      await loadedHidden(browser, url);
      // The phone's viewport, as chromium emulates it.
      if (CHROMIUM) {
        await portrait(browser, url);
        await landscape(browser, url);
      }
    }
  } finally {
    server.close();
    await browser.close();
  }
  console.log(`visitor's page in ${BROWSER}${ONLY ? " (" + ONLY + ")" : ""}: passed`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
