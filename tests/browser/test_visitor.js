// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The browser page as a first-time visitor meets it, in headless
// chromium or firefox, on a desktop and on a phone:
//
//     node test_visitor.js SITE_DIR OUT_DIR chromium|firefox
//
// Each case starts from PELTRAX's usage text and the Try list, then
// compares what each step adds to the transcript (blank lines aside, as
// shells space their output differently). Screenshots go to OUT_DIR.
"use strict";

const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { launch } = require("../../tools/browser/launch");
const { focused, paste, tryButton, typeLine } = require("./support/keys");
const { keepSaves, saves, sha256 } = require("./support/saves");
const { serve } = require("./support/server");
const { TYPING, keepStatuses, status, statuses, waitForStatus, waitForStatusShown } =
  require("./support/status");
const { PROMPT, READY, VER, line, listing, transcript, waitForAdded, waitForPromptLine } =
  require("./support/transcript");
const { LIMIT_MS } = require("./support/wait");

const [SITE, OUT, BROWSER] = process.argv.slice(2);
const CHROMIUM = BROWSER === "chromium";
const DESKTOP = { width: 1280, height: 720 };


// A page of the site at viewport, its usage and the prompt shown, with
// the page errors it meets; prepare(page) runs before it loads.
async function open(browser, url, viewport, prepare = async () => {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.setViewport(viewport);
  await keepStatuses(page);
  await prepare(page);
  await page.goto(url);
  await waitForText(page, READY, "the usage text and the prompt");
  return { page, errors };
}

// Waits until the transcript ends with end.
async function waitForText(page, end, what) {
  try {
    await page.waitForFunction((end) =>
      document.getElementById("transcript").textContent.endsWith(end),
    { timeout: LIMIT_MS, polling: 50 }, end);
  } catch (e) {
    throw new Error(`the transcript does not show ${what} (${e.message}):\n` +
                    `${await transcript(page)}\n--- status: ${await status(page)}`);
  }
}

// Runs act, then waits until the transcript adds what it should, blank
// lines aside.
const step = (page, act, added) => waitForAdded(page, act, added, true);


// Enter on an empty line, and DOS's prompt written again below it.
async function emptyLine(page) {
  const rows = (await transcript(page)).split("\n").length;
  await page.keyboard.press("Enter");
  await page.waitForFunction((rows, prompt) => {
    const t = document.getElementById("transcript").textContent;
    return t.split("\n").length > rows && t.endsWith("\n" + prompt);
  }, { timeout: LIMIT_MS, polling: 50 }, rows, PROMPT).catch(async (e) =>
    assert.fail(`no prompt after Enter (${e.message}): ${await transcript(page)}`));
}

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
    await waitForText(page, READY + "PELTRAX ? F:\nNo root assigned\n" + PROMPT,
                      "the typed-ahead request answered");
    assert.doesNotMatch(await status(page), /Typed ahead/);
    // Nothing moves when the load ends, and of the load a screen reader
    // hears only that DOS runs.
    assert.strictEqual(await full(), loading, "where Full screen stands");
    assert.deepStrictEqual(await page.evaluate(() => window.spoken),
                           [TYPING]);
  } finally {
    await page.close();
    server.close();
  }
}

// The first view on a desktop: what PELTRAX is, the DOS screen and the
// Try list in view; what DOS writes in a live region, and the DOS
// screen's input as a screen reader meets it; the prompt line as
// typed; pastes, and text pasted from elsewhere; full screen, and F10
// in it.
async function desktop(browser, url) {
  const { page, errors } = await open(browser, url, DESKTOP);
  try {
    const intro = await page.$eval("header", (e) => e.innerText);
    assert.match(intro, /^PELTRAX.*\n+PELTRAX assigns, deletes or reports the root of a NetWare/);
    assert.match(intro, /real DOS program.*emulator.*NWSIM stands in for the NetWare shell/s);
    assert.ok(await inView(page, "#dos"), "the DOS screen is in view");
    assert.ok(await inView(page, "#try button"), "the Try list is in view");
    assert.match(await page.$eval("#machine", (e) => e.innerText), /F10/);
    await page.click("#dos");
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

    // Ctrl+V and Shift+Insert are left to the browser, whose paste types
    // each line, whatever its line end. Pasted from a web page or a
    // chat: Unicode spaces are spaces and curly quotes straight; a
    // character with no key is named.
    assert.deepStrictEqual(await page.evaluate(() => [
      { key: "v", code: "KeyV", ctrlKey: true }, { key: "Insert", code: "Insert", shiftKey: true },
    ].filter((init) => document.getElementById("keyboard").dispatchEvent(
      new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init })))
      .map((init) => init.key)), ["v", "Insert"], "the keys left to the browser");
    await step(page, () => paste(page, "PELTRAX F:=SYS:PUBLIC\r\nPELTRAX\u00a0-DEL\u202fF:\n"),
               line("PELTRAX F:=SYS:PUBLIC", "Assign root successfull\n") +
               line("PELTRAX -DEL F:", "Delete root successfull\n"));
    await step(page, () => paste(page, "ECHO \u2018x\u2019\u2007\u201cy\u201d\n"),
               line("ECHO 'x' \"y\"", "'x' \"y\"\n"));
    await paste(page, "\u00e9\u200b");
    await waitForStatus(page, / Not typed, as no key of DOS's US keyboard makes it: "é" \(U\+00E9\), U\+200B\.$/);
    // The note stays, and names each character, until a line is typed.
    await page.keyboard.type("\u20ac");
    await waitForStatus(page, / Not typed, as no key of DOS's US keyboard makes it: "é" \(U\+00E9\), U\+200B, "€" \(U\+20AC\)\.$/);
    await waitForPromptLine(page, PROMPT);
    let from = (await statuses(page)).length;
    await emptyLine(page);
    await waitForStatusShown(page, TYPING, from);
    // Two notes at once, a line refused and a character not typed, are
    // both spoken: pasted while the shell reads its line (DOS rests once
    // it does, with nothing to type), the line is refused as it is
    // pasted.
    await waitForStatus(page, /^Resting while idle/);
    await paste(page, "\u20acCOPY CON X\n");
    const notes = ["This emulator's shell cannot run COPY from CON here", 'makes it: "\u20ac" (U+20AC).'];
    await page.waitForFunction((notes) => notes.every((n) =>
      document.getElementById("said").textContent.includes(n)), { timeout: LIMIT_MS, polling: 50 },
    notes).catch(async (e) => assert.fail(`the status speaks ${JSON.stringify(await page.$eval(
      "#said", (r) => r.textContent))} (${e.message})`));
    await waitForPromptLine(page, PROMPT);
    from = (await statuses(page)).length;
    // DOS's answer written first: as it writes, the page brings the
    // screen into view, which would move the button under the click.
    await emptyLine(page);
    await waitForStatusShown(page, TYPING, from);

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

// A phone held upright, as chromium emulates one: the first view holds
// the DOS screen and, under it, the text copy that reads it out, the
// Try list comes at the next scroll, every control is big enough for a
// finger, the help speaks of no Tab or F10, the key row holds the keys
// DOS's shell acts on, and a tap on the screen gives it the keyboard.
async function upright(page, height) {
  assert.ok(await inView(page, "#dos"), "the DOS screen is in view");
  assert.ok(await inView(page, "#copy-heading"), "the text copy is in view");
  const tried = await page.$eval("#try button", (b) => b.getBoundingClientRect().top);
  assert.ok(tried < 2 * height, `the Try list at the next scroll: ${tried}`);
  assert.deepStrictEqual(await smallControls(page, 44), [], "controls under 44 x 44 px");
  assert.doesNotMatch(await page.$eval("body", (e) => e.innerText), /F10|Tab goes/);
  // The key row's keys, each one DOS's shell acts on (it takes Ctrl+C
  // for a character, so that is none of them).
  assert.deepStrictEqual(await page.$$eval("#keyrow button", (bs) => bs.map((b) => b.textContent)),
                         ["\\", ":", "Esc", "Tab", "\u2191", "F3"]);
  const box = await (await page.$("#dos")).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  assert.strictEqual(await focused(page), "keyboard");
}

// Then, after PELTRAX F:=SYS:LOGIN: the key row types with the keyboard
// kept, its arrow up recalls the line, and a Try button tapped runs its
// command and leaves the keyboard with DOS.
async function keyRow(page) {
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
  const button = await tryButton(page, "PELTRAX ? F:");
  await button.scrollIntoView();
  const t = await button.boundingBox();
  await step(page, () => page.touchscreen.tap(t.x + t.width / 2, t.y + t.height / 2),
             line("PELTRAX ? F:", "You are 0 level(s) below the assigned root\n"));
  assert.strictEqual(await focused(page), "keyboard", "the focus after a Try button");
}

// A phone held sideways, as chromium emulates one: the DOS screen takes
// the height, every control is big enough for a finger, and a click on
// the screen gives it the keyboard.
async function sideways(page, height) {
  const screen = await (await page.$("#screen")).boundingBox();
  assert.ok(screen.height >= 0.85 * height, `the DOS screen is ${screen.height} px high`);
  assert.deepStrictEqual(await smallControls(page, 44), [], "controls under 44 x 44 px");
  await page.click("#dos");
}

// The sizes visitors bring: desktops, and phones held upright and
// sideways (in chromium, which emulates them, with touch, and the key
// row in one row, or one column beside the screen). In each, an answer
// is readable in view with no sideways scroll, the screen is sharp or
// smooth, the text copy no higher than the DOS screen's 25 lines, and a
// link or button has no punctuation glued to it, which a line could
// leave alone; each is pictured. On a desktop the downloads are in the
// first view, or a short scroll away; on a small phone held sideways
// the screen has the height, and the Try list and the copy come at the
// next scroll.
const SIZES = [[1280, 720], [1366, 768], [1920, 1080], [360, 640], [640, 360], [667, 375],
               [390, 844], [844, 390]];
// What a phone of a size checks besides, as chromium emulates it: its
// first view and how the screen gets the keyboard, and what it does
// after the first answer.
const PHONES = { "390x844": [upright, keyRow], "844x390": [sideways, null] };

// Where the page's parts are in the first view, and what would make a
// line of text end in a lone punctuation mark.
const firstView = (page) => page.evaluate(() => {
  const box = (selector) => document.querySelector(selector).getBoundingClientRect();
  const copy = document.getElementById("transcript");
  const glued = [...document.querySelectorAll("a, #try button")].filter((e) => e.offsetParent)
    .filter((e) => /[^\s]$/.test(e.previousSibling ? e.previousSibling.textContent : "") ||
                   /^[^\s]/.test(e.nextSibling ? e.nextSibling.textContent : ""))
    .map((e) => e.textContent);
  const style = getComputedStyle(copy);
  return { height: innerHeight, screen: box("#screen").height, take: box("#take-heading").top,
           taken: box("#take ul").bottom, tried: box("#try button").top, copy: box("#transcript").top,
           lines: (copy.clientHeight - parseFloat(style.paddingTop) -
                   parseFloat(style.paddingBottom)) / parseFloat(style.lineHeight), glued };
});

async function sizes(browser, url) {
  for (const [width, height] of SIZES) {
    const phone = CHROMIUM && Math.min(width, height) < 500;
    const { page, errors } = await open(browser, url, { width, height, hasTouch: phone,
                                                        isMobile: phone });
    try {
      const size = `${width}x${height}`;
      const seen = await firstView(page);
      const where = `${size}: ${JSON.stringify(seen)}`;
      assert.ok(seen.lines <= 25.1, `the text copy's height: ${where}`);
      assert.deepStrictEqual(seen.glued, [], `punctuation glued to a link or button: ${where}`);
      if (width >= 1024) {
        assert.ok(seen.take < seen.height && seen.taken <= seen.height * 1.1,
                  `the downloads in view, or a short scroll away: ${where}`);
      }
      if (width > height && height < 400 && width < 800) {
        assert.ok(seen.screen >= 0.85 * seen.height, `the DOS screen's height: ${where}`);
        assert.ok(seen.tried < 2 * seen.height && seen.copy < 2 * seen.height,
                  `the Try list and the copy at the next scroll: ${where}`);
      }
      const [first, after] = (phone && PHONES[size]) || [];
      if (first) await first(page, height);
      else await page.focus("#keyboard");
      await step(page, () => typeLine(page, "PELTRAX F:=SYS:LOGIN"),
                 line("PELTRAX F:=SYS:LOGIN", "Assign root successfull\n"));
      await assertReadable(page, "Assign root successfull", `${width}x${height}`);
      if (phone) {
        const row = await page.$$eval("#keyrow button", (bs, across) => new Set(bs.map((b) =>
          Math.round(b.getBoundingClientRect()[across ? "top" : "left"]))).size, width < height);
        assert.strictEqual(row, 1, `${width}x${height}: the key row in one line`);
      }
      await shot(page, size);
      if (after) await after(page);
      // NWSIM /LIST's lines too long for the copy go on 8 columns in: the
      // server's directories stand under each other, after "Server: ".
      await step(page, () => typeLine(page, "NWSIM /LIST"),
                 line("NWSIM /LIST", listing("SYS:LOGIN, root SYS:LOGIN")));
      const starts = await page.evaluate(() => {
        // The column where each line on the page begins to show text, of
        // the last listing's "Server:" line and the line after it: each
        // character of the copy's text, by its text node.
        const walk = document.createTreeWalker(document.getElementById("transcript"),
                                               NodeFilter.SHOW_TEXT);
        const chars = [];
        for (let n = walk.nextNode(); n; n = walk.nextNode())
          for (let i = 0; i < n.data.length; i++) chars.push([n, i]);
        const text = chars.map(([n, i]) => n.data[i]).join("");
        const at = text.lastIndexOf("\nServer: ") + 1;
        const end = text.indexOf("\n", text.indexOf("\n", at) + 1);
        const range = document.createRange();
        const columns = new Map();
        let width = 0;
        for (const [node, i] of chars.slice(at, end)) {
          if (/\s/.test(node.data[i])) continue;
          range.setStart(node, i);
          range.setEnd(node, i + 1);
          const r = range.getBoundingClientRect();
          width ||= r.width;
          const top = Math.round(r.top);
          columns.set(top, Math.min(columns.get(top) ?? Infinity, r.left));
        }
        const left = Math.min(...columns.values());
        return [...columns.values()].map((x) => Math.round((x - left) / width));
      });
      assert.ok(starts[0] === 0 && starts.slice(1).every((c) => c === 8),
                `${size}: the columns the listing's lines start at: ${starts}`);
      await shot(page, size + "-list");
      assert.deepStrictEqual(errors, []);
    } finally {
      await page.close();
    }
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
    ["PELTRAX.TXT", /^PELTRAX\.TXT$/, unzip(dosPackage, "DOC/PELTRAX/PELTRAX.TXT")],
    ["NWSIM.TXT", /^NWSIM\.TXT$/, unzip(dosPackage, "DOC/PELTRAX/NWSIM.TXT")],
    ["peltrax.img", /^peltrax\.img$/, fs.readFileSync(path.join(dist, "peltrax.img"))],
    ["SOURCES.ZIP", /source/, fs.readFileSync(sources)],
    ["README.txt", /README/, unzip(dosPackage, "DOC/PELTRAX/README.TXT")],
    ["CHANGELOG.txt", /changes/, unzip(sources, "peltrax-1.1/CHANGELOG")],
  ];
  fs.rmSync(path.dirname(sources), { recursive: true });
  return table;
}

// Each link answers with the release's bytes, and a download's link
// hands them to the browser to save.
async function download(browser, url) {
  const { page } = await open(browser, url, DESKTOP, keepSaves);
  try {
    const saved = [];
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
      if (!await page.$eval(`a[href="${href}"]`, (a) => a.hasAttribute("download"))) continue;
      await page.click(`a[href="${href}"]`);
      saved.push({ name: href, size: bytes.length, sha256: sha256(bytes) });
      await page.waitForFunction((n) => window.saved.length === n, { timeout: LIMIT_MS },
                                 saved.length);
    }
    assert.deepStrictEqual(await saves(page), saved, "what the download links save");
  } finally {
    await page.close();
  }
}

// The Try list tells what a root does, in order, from the page as it
// loads: each [command, what DOS answers, what the page then says under
// the text copy, where the command ended with an error of PELTRAX's,
// and in the status line until the next command].
const MANUAL = execFileSync("unzip", ["-p", path.join(OUT, "dist", "PELTRAX.ZIP"),
                                      "DOC/PELTRAX/PELTRAX.TXT"]).toString().replace(/\r\n/g, "\n");
const STORY = [
  ["PELTRAX F:=SYS:HOME\\GUEST", "Assign root successfull\n"],
  ["NWSIM /CD F:DOCS", ""],
  ["PELTRAX ? F:", "You are 1 level(s) below the assigned root\n"],
  ["NWSIM /CD F:..\\..", "NWSIM: cannot change to F:..\\..\n"],
  ["PELTRAX -DEL F:", "Delete root successfull\n"],
  ["PELTRAX SYS:PUBLIC\\UTIL", "Assign root successfull\n"],
  ["PELTRAX F:", "Assign root successfull\n"],
  ["PELTRAX F:=SYS:NOWHERE", "ERROR - Path not found!\nPath = 'SYS:NOWHERE'\n",
   "ERROR - Path not found! ends PELTRAX with ERRORLEVEL 3: the server has no such directory."],
  ["NWSIM /UNLOAD", "NWSIM removed\n"],
  ["PELTRAX F:=SYS:LOGIN", "Wrong NetWare Shell Version\n",
   "Wrong NetWare Shell Version ends PELTRAX with ERRORLEVEL 1: no NetWare shell 3 or later " +
   "is loaded (here: after NWSIM /UNLOAD)."],
  ["NWSIM", "NWSIM installed: NetWare shell 3.26\n"],
  ["LOGIN", "Assign root successfull\nLogin: F:\\ is SYS:PUBLIC\\UTIL.\n"],
  ["TYPE PELTRAX.TXT", MANUAL],
  ["NWSIM /LIST", listing("SYS:PUBLIC\\UTIL, root SYS:PUBLIC\\UTIL")],
];
// The other errors PELTRAX prints, typed after what makes NWSIM fail.
const EXPLAINED = [
  [[], "PELTRAX C:=SYS:LOGIN", "ERROR 11 OCCURED!\n", "ERROR 11 OCCURED! ends PELTRAX with " +
   "ERRORLEVEL 17: a local drive (A: to C: here) has no root."],
  [[], "PELTRAX -DEL Z:", "ERROR F OCCURED!\n", "ERROR F OCCURED! ends PELTRAX with " +
   "ERRORLEVEL 15: no such drive (past Z:, or not mapped)."],
  [["NWSIM /FAIL:98"], "PELTRAX F:", "ERROR 98 OCCURED!\n", "ERROR 98 OCCURED! ends PELTRAX " +
   "with ERRORLEVEL 152: no such volume on the server."],
  [["NWSIM /FAIL:42"], "PELTRAX ? F:", "ERROR 42 OCCURED!\n", "ERROR 42 OCCURED! ends PELTRAX " +
   "with ERRORLEVEL 66: the shell's own error, code 42 in hex (NWSIM /FAIL makes one)."],
];

// Waits until the page explains what the command just run showed: under
// the copy said, and in the status explained, or no ERRORLEVEL at all.
// The page explains a row once the live region has passed it, as the
// screen holds still.
const explains = (page, command, said, explained) => page.waitForFunction((said, explained) => {
  const now = document.getElementById("status").textContent;
  return document.getElementById("meaning").textContent.replace(/\s+/g, " ") === said &&
         (explained ? now.endsWith(" " + explained) : !/ERRORLEVEL/.test(now));
}, { timeout: LIMIT_MS, polling: 50 }, said, explained).catch(async (e) => assert.fail(
  `after ${command}: under the copy ${JSON.stringify(await page.$eval("#meaning",
  (m) => m.textContent.replace(/\s+/g, " ")))}, not ${JSON.stringify(said)}; the status ` +
  `${JSON.stringify(await status(page))} (${e.message})`));

// Each Try button in order, its answer and what the page explains, the
// keyboard left with DOS; then the other errors, typed.
async function story(browser, url) {
  const { page, errors } = await open(browser, url, DESKTOP);
  try {
    let said = await page.$eval("#meaning", (e) => e.textContent.replace(/\s+/g, " "));
    for (const [command, answer, explained] of STORY) {
      await step(page, async () => (await tryButton(page, command)).click(), line(command, answer));
      assert.strictEqual(await focused(page), "keyboard", `the focus after ${command}`);
      said = explained || said;
      await explains(page, command, said, explained);
    }
    // A Try button leaves the keyboard with DOS: the next keys, Space and
    // Enter among them, go to DOS.
    for (const [before, command, answer, explained] of EXPLAINED) {
      for (const l of before) await step(page, () => typeLine(page, l), line(l, ""));
      await step(page, () => typeLine(page, command), line(command, answer));
      await explains(page, command, explained, explained);
    }
    // An error that went to a file is not on the screen, and is not
    // explained (once the live region has passed the rows after it);
    // shown by TYPE, it is.
    const last = EXPLAINED[EXPLAINED.length - 1][3];
    await step(page, () => typeLine(page, "PELTRAX C:=SYS:LOGIN > ERR.TXT"),
               line("PELTRAX C:=SYS:LOGIN > ERR.TXT", ""));
    await step(page, () => typeLine(page, "VER"), line("VER", VER));
    await page.waitForFunction((ver) => document.querySelector("#dos-said p:last-child")
      .textContent.endsWith(ver), { timeout: LIMIT_MS, polling: 50 }, VER.trim());
    await explains(page, "PELTRAX C:=SYS:LOGIN > ERR.TXT", last, null);
    await step(page, () => typeLine(page, "TYPE ERR.TXT"), line("TYPE ERR.TXT", "ERROR 11 OCCURED!\n"));
    await explains(page, "TYPE ERR.TXT", EXPLAINED[0][3], EXPLAINED[0][3]);
    await step(page, () => typeLine(page, "DEL ERR.TXT"), line("DEL ERR.TXT", ""));
    await shot(page, "story");
    assert.deepStrictEqual(errors, []);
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
    await keepStatuses(page);
    await front.bringToFront();
    await page.goto(url);
    await page.waitForFunction(() => window.statuses.some(([hidden, text]) =>
      hidden && text.startsWith("Resting")), { timeout: LIMIT_MS, polling: 50 });
    await page.bringToFront();
    await waitForText(page, READY, "the prompt");
    await page.focus("#keyboard");
    await step(page, () => typeLine(page, "PELTRAX ? F:"),
               line("PELTRAX ? F:", "No root assigned\n"));
    const said = await statuses(page);
    assert.deepStrictEqual(said.filter(([hidden, text]) => hidden && text.startsWith("Running")),
                           [], "the status while hidden");
  } finally {
    await front.close();
    await page.close();
  }
}

async function main() {
  const browser = await launch(BROWSER);
  const { server, url } = await serve(SITE, "peltrax");
  try {
    await typingWhileLoading(browser);
    await desktop(browser, url);
    await story(browser, url);
    await download(browser, url);
    await composition(browser, url);
    await sizes(browser, url);
    await loadedHidden(browser, url);
  } finally {
    server.close();
    await browser.close();
  }
  console.log(`visitor's page in ${BROWSER}: passed`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
