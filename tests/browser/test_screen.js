// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The text copy is what the DOS screen shows, and nothing a visitor
// types stops DOS, in headless chromium or firefox:
//
//     node test_screen.js SITE_DIR OUT_DIR chromium|firefox
//
// The copy's last rows against the screen read from the canvas's pixels
// (by glyphs the test learns from a line it typed, not by the page's
// reading) after commands that redirect, Esc, F3, Tab, a paste of 200
// lines and a TYPE of the 200-line file it made; each command line that
// stops this emulator's DOS, as a row of one table: DOS goes on, the
// status says why, and a request afterwards answers; a trap all the
// same, from a batch file, after which DOS starts again by itself; what
// the live region says for one Try button. Screenshots go to OUT_DIR.
"use strict";

const assert = require("assert");
const path = require("path");
const { launch } = require("../../tools/browser/launch");
const { paste, tryButton, typeLine } = require("./support/keys");
const { serve } = require("./support/server");
const { status, waitForStatus } = require("./support/status");
const { PROMPT, VER, asRows, line, transcript, waitForAdded, waitForPromptLine } =
  require("./support/transcript");
const { LIMIT_MS } = require("./support/wait");

const [SITE, OUT, BROWSER] = process.argv.slice(2);
// Every character a US key types, but those that the shell's editor
// takes for itself: the glyphs the test learns.
const GLYPHS = Array.from({ length: 95 }, (_, i) => String.fromCharCode(32 + i)).join("");

// The DOS screen's rows as the canvas's pixels show them: each 8 x 16
// cell's pixels that differ from its top-left pixel, against those of
// the cells of learned (row, column, character), "?" where no learned
// glyph matches. Run in the page.
function readCanvas(learned) {
  const canvas = document.getElementById("screen");
  const { data, width } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
  const cell = (row, col) => {
    const at = (x, y) => 4 * ((row * 16 + y) * width + col * 8 + x);
    const [r, g, b] = data.slice(at(0, 0), at(0, 0) + 3);
    let key = "";
    for (let y = 0; y < 16; y++)
      for (let x = 0; x < 8; x++) {
        const i = at(x, y);
        key += data[i] !== r || data[i + 1] !== g || data[i + 2] !== b ? "1" : "0";
      }
    return key;
  };
  // The cursor lights a cell's rows 13 and 14: a cell that matches no
  // glyph is matched again without them.
  const bare = (key) => key.slice(0, 13 * 8) + "0".repeat(16) + key.slice(15 * 8);
  const glyphs = window.learnedGlyphs || (window.learnedGlyphs = [new Map(), new Map()]);
  for (const [row, col, ch] of learned || []) {
    const key = cell(row, col);
    if (!glyphs[0].has(key)) glyphs[0].set(key, ch);
    if (!glyphs[1].has(bare(key))) glyphs[1].set(bare(key), ch);
  }
  const rows = [];
  for (let row = 0; row < 25; row++) {
    let text = "";
    for (let col = 0; col < 80; col++) {
      const key = cell(row, col);
      text += glyphs[0].get(key) ?? glyphs[1].get(bare(key)) ?? "?";
    }
    rows.push(text.trimEnd());
  }
  while (rows.length && !rows[rows.length - 1]) rows.pop();
  return rows;
}

// The last text row of the canvas with a cell of two colours.
function lastLitRow() {
  const canvas = document.getElementById("screen");
  const { data, width } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
  let last = -1;
  for (let y = 0; y < canvas.height; y++)
    for (let x = 0; x < width; x++)
      if (data.slice(4 * (y * width + x), 4 * (y * width + x) + 3).join() !==
          data.slice(4 * (y * width), 4 * (y * width) + 3).join()) last = Math.floor(y / 16);
  return last;
}

// The copy's rows of the screen: its last, as many as the canvas shows.
async function assertCopyIsScreen(page, what) {
  // The copy takes the screen in once it holds still; so does the test.
  let screen, copy;
  for (let i = 0; i < 20; i++) {
    await new Promise((resolve) => setTimeout(resolve, 300));
    screen = await page.evaluate(readCanvas, null);
    const rows = (await transcript(page)).split("\n");
    copy = rows.slice(-screen.length);
    if (JSON.stringify(copy) === JSON.stringify(screen)) return;
  }
  assert.deepStrictEqual(copy, screen, `${what}: the copy's rows against the screen's`);
}

// The command lines that would stop DOS: each [the line, what the status
// then says].
const REFUSED = [
  ["COPY CON T.BAT", /cannot run COPY from CON here: to write a file, use the editor under "Your files on C:", or add each of its lines with ECHO text >> FILE\.$/],
  ["copy con t.bat", /cannot run COPY from CON here/],
  ["COPY PELTRAX.COM+CON X.COM", /cannot run COPY from CON here/],
  ["COPY/B CON X", /cannot run COPY from CON here/],
  ["IF NOT EXIST Q COPY CON X", /cannot run COPY from CON here/],
  ["HELP /ALL", /cannot run HELP \/ALL here: HELP lists the common commands, and a command with \/\? \(DIR \/\?\) tells how to use it\.$/],
  ["HELP/ALL | MORE", /cannot run HELP \/ALL here/],
  ["TYPE PRN", /cannot read from the printer \(PRN, LPT1\) or EMMXXXX0 here: it would wait for ever, as nothing is there\.$/],
  ["COPY LPT1 X", /cannot read from the printer/],
  ["CHOICE < PRN", /cannot read from the printer/],
  ["COPY EMMXXXX0 X", /cannot read from the printer/],
];

// Commands that wait for a key, which DOS runs: each [the line, the keys
// after it, what the copy then adds].
const WAITS = [
  ["PAUSE", [" "], "Press any key to continue.\n\n"],
  ["CHOICE /C:YN Go", ["y"], "Go [Y,N]?Y\n"],
];

async function keys(page, list) {
  for (const k of list) {
    if (k === "Enter") await page.keyboard.press("Enter");
    else if (k.startsWith("Control+")) {
      await page.keyboard.down("Control");
      await page.keyboard.press("Key" + k.slice(-1));
      await page.keyboard.up("Control");
    } else await page.keyboard.type(k);
  }
}

// An emulator whose command interface lacks what the page takes beyond
// its published one fails with one line that names it.
async function otherEmulator(browser, url) {
  const page = await browser.newPage();
  try {
    await page.evaluateOnNewDocument(() => {
      let loader;
      Object.defineProperty(window, "emulators", { configurable: true, get: () => loader, set(v) {
        if (v === loader) return;
        loader = v;
        const start = v.dosboxWorker.bind(v);
        v.dosboxWorker = async (...args) => Object.assign(await start(...args), { addKey: undefined });
      } });
    });
    await page.goto(url);
    await waitForStatus(page, /^DOSBox did not start: The emulator's files, emulators 8\.4\.2\b.*, lack what this page takes from emulators 8\.4\.2: ci\.addKey\.$/);
  } finally {
    await page.close();
  }
}

async function main() {
  const { server, url } = await serve(SITE, "peltrax");
  const browser = await launch(BROWSER);
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  const step = (act, added) => waitForAdded(page, act, added);
  const shot = (name) => page.screenshot({ path: path.join(OUT, `browser-${BROWSER}-screen-${name}.png`) });
  try {
    await page.setViewport({ width: 1280, height: 720 });
    await page.goto(url);
    await waitForPromptLine(page, "\n" + PROMPT);
    await page.click("#dos");

    // The glyphs, from a line typed (and left with Esc): the prompt's
    // row shows them after the prompt.
    await page.keyboard.type(GLYPHS);
    await waitForPromptLine(page, asRows(PROMPT + GLYPHS).split("\n")[1]);
    await new Promise((resolve) => setTimeout(resolve, 500));
    const row = await page.evaluate(lastLitRow) - 1;
    const learned = [...PROMPT + GLYPHS].map((ch, i) => [row + Math.floor(i / 80), i % 80, ch]);
    await page.evaluate(readCanvas, learned);
    await page.keyboard.press("Escape");
    await waitForPromptLine(page, asRows(PROMPT + GLYPHS + "\\").split("\n")[1]);
    await assertCopyIsScreen(page, "Esc");
    await page.keyboard.press("Enter");
    await waitForPromptLine(page, PROMPT);
    await assertCopyIsScreen(page, "Enter on an empty line");

    // Output that goes to a file is not on the screen, nor in the copy.
    await step(() => typeLine(page, "ECHO @ECHO OFF> T.BAT"), line("ECHO @ECHO OFF> T.BAT", "\n"));
    await step(() => typeLine(page, "PELTRAX ? F: > OUT.TXT"), line("PELTRAX ? F: > OUT.TXT", "\n"));
    await assertCopyIsScreen(page, "output redirected");
    await step(() => typeLine(page, "TYPE OUT.TXT"), line("TYPE OUT.TXT", "No root assigned\n"));
    // F3 and Tab, which the page cannot follow key by key.
    await step(async () => {
      await page.keyboard.type("TYPE O");
      await page.keyboard.press("F3");
      await waitForPromptLine(page, PROMPT + "TYPE OUT.TXT");
      await page.keyboard.press("Enter");
    }, line("TYPE OUT.TXT", "No root assigned\n"));
    await step(async () => {
      await page.keyboard.type("TYPE T.");
      await page.keyboard.press("Tab");
      await waitForPromptLine(page, PROMPT + "TYPE T.BAT");
      await page.keyboard.press("Enter");
    }, line("TYPE T.BAT", "@ECHO OFF\n\n"));
    await assertCopyIsScreen(page, "F3 and Tab");

    // A paste of 200 lines, each written to a file, then a TYPE of the
    // file, which scrolls all of it between two frames: the copy holds
    // every row once, in order.
    const numbered = [...Array(200).keys()].map((i) => `Line ${String(i + 1).padStart(3, "0")}`);
    await step(() => paste(page, numbered.map((l) => `ECHO ${l}>>L.TXT\n`).join("")),
               numbered.map((l) => line(`ECHO ${l}>>L.TXT`, "\n")).join(""));
    await assertCopyIsScreen(page, "a paste of 200 lines");
    await step(() => typeLine(page, "TYPE L.TXT"), line("TYPE L.TXT", numbered.join("\n") + "\n\n"));
    await assertCopyIsScreen(page, "a TYPE of 200 lines");
    await shot("type");

    // Each line that would stop DOS: refused, with why; DOS goes on.
    for (const [refused, why] of REFUSED) {
      await typeLine(page, refused);
      await waitForStatus(page, why);
      await waitForPromptLine(page, PROMPT);
      await step(() => typeLine(page, "VER"), line("VER", VER + "\n"))
        .catch((e) => assert.fail(`after ${refused}: ${e.message}`));
    }
    await typeLine(page, "HELP /ALL");
    await waitForStatus(page, /HELP \/ALL/);
    await shot("refused");
    // Commands that wait for a key go to DOS, which goes on.
    for (const [waits, after, added] of WAITS) {
      await step(async () => {
        await typeLine(page, waits);
        await new Promise((resolve) => setTimeout(resolve, 500));
        await keys(page, after);
      }, line(waits, added)).catch((e) => assert.fail(`${waits}: ${e.message}`));
    }

    // A batch file that traps the emulator: DOS starts again by itself,
    // the copy keeps what was shown, a request answers, and C: holds
    // what it held: a file saved in the page's editor and those DOS
    // wrote.
    await step(() => typeLine(page, "ECHO @COPY CON X> TRAP.BAT"), line("ECHO @COPY CON X> TRAP.BAT", "\n"));
    await page.$eval("#file-name", (e) => { e.value = "KEPT.BAT"; });
    await page.$eval("#lines", (e) => { e.value = "@ECHO Kept over a trap"; });
    await step(() => page.click("#save"), line("RESCAN", "Drive cache cleared.\n\n"));
    await waitForStatus(page, / KEPT\.BAT is on C:, 24 bytes, kept for your next visit\.$/);
    await page.click("#dos");
    // A file DOS writes that is too large to keep between visits is kept
    // over a trap too: the manual doubled seven times.
    const ran = async (command) => {
      const from = (await transcript(page)).length;
      await typeLine(page, command);
      await page.waitForFunction((from, echo) => {
        const added = document.getElementById("transcript").textContent.slice(from);
        return added.includes(echo) && added.endsWith("\nC:\\>");
      }, { timeout: LIMIT_MS, polling: 50 }, from, command + "\n");
    };
    for (const [from, to] of [["PELTRAX", "X"], ["X", "Y"], ["Y", "X"], ["X", "Y"], ["Y", "X"],
                              ["X", "Y"], ["Y", "BIG"]])
      await ran(`COPY /B ${from}.TXT+${from}.TXT ${to}.TXT`);
    await ran("DEL X.TXT");
    await ran("DEL Y.TXT");
    await waitForStatus(page, / BIG\.TXT: on C: for this visit only, as a file of yours is kept up to 1,048,576 bytes\.$/);
    const before = await transcript(page);
    const met = errors.length;
    await typeLine(page, "TRAP");
    await waitForStatus(page, /DOS stopped with an error of the emulator's \(.+\), and started again\.$/);
    // The browser reports the trap as the page's error, too.
    assert.ok(errors.splice(met).every((e) => /unreachable/.test(e)), "the page's errors");
    await waitForPromptLine(page, "\n" + PROMPT);
    assert.ok((await transcript(page)).startsWith(before.slice(0, before.lastIndexOf("\n"))),
              "the copy keeps what DOS showed before it stopped");
    await page.click("#dos");
    await step(() => typeLine(page, "PELTRAX ? F:"), line("PELTRAX ? F:", "No root assigned\n"));
    await step(() => typeLine(page, "KEPT"), line("KEPT", "Kept over a trap\n\n"));
    await step(() => typeLine(page, "TYPE T.BAT"), line("TYPE T.BAT", "@ECHO OFF\n\n"));
    await step(() => typeLine(page, "DIR /B *.BAT"),
               line("DIR /B *.BAT", "KEPT.BAT\nLOGIN.BAT\nT.BAT\nTRAP.BAT\n\n"));
    await page.waitForFunction(() => document.getElementById("drive").innerText
      .includes("BIG.TXT 1,663,360 bytes "), { timeout: LIMIT_MS, polling: 50 })
      .catch(async (e) => assert.fail(`C:'s list after the trap: ${await page.$eval("#drive",
        (d) => d.innerText)} (${e.message})`));
    await shot("restarted");

    // One Try button: the live region says DOS's answer, once, and
    // neither the echo of the command nor a blank line. What DOS wrote
    // before, it has said once the screen held still.
    await page.waitForFunction(() => {
      const rows = document.getElementById("transcript").textContent.split("\n").filter(Boolean);
      const last = document.querySelector("#dos-said p:last-child");
      return last && last.textContent.endsWith(rows[rows.length - 2]);
    }, { timeout: LIMIT_MS, polling: 50 });
    await page.$$eval("#dos-said p", (ps) => ps.forEach((p) => { p.dataset.heard = "yes"; }));
    await step(async () => (await tryButton(page, "PELTRAX ? F:")).click(),
               line("PELTRAX ? F:", "No root assigned\n"));
    await page.waitForFunction(() => document.querySelector("#dos-said p:not([data-heard])"),
                               { timeout: LIMIT_MS, polling: 50 });
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.deepStrictEqual(await page.$$eval("#dos-said p:not([data-heard])",
                                             (ps) => ps.map((p) => p.textContent)),
                           ["No root assigned"], "what the live region says");
    assert.deepStrictEqual(errors, []);
    await otherEmulator(browser, url);
  } catch (e) {
    await shot("failure").catch(() => {});
    e.message += `\n--- status: ${await status(page).catch(() => "")}`;
    throw e;
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`screen in ${BROWSER}: the copy is the screen's, and DOS goes on`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
