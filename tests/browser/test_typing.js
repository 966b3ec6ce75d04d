// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// Every key a visitor types reaches DOS, in headless chromium or
// firefox, and the text copy shows the line at the prompt as DOS's
// screen does:
//
//     node test_typing.js SITE_DIR chromium|firefox
//
// From one session, each case types (or pastes, or presses a Try
// button) from an empty line at the prompt, then checks the exact text
// that the transcript adds: DOS's echo of the line at Enter, which is
// what its screen shows, and the command's answer. The editing cases
// also check the copy's prompt line before Enter against that echo.
"use strict";

const assert = require("assert");
const { launch } = require("../../tools/browser/launch");
const TEXTS = require("../support/texts");
const { paste, tryButton } = require("./support/keys");
const { serve } = require("./support/server");
const { status } = require("./support/status");
const { PROMPT, asRows, line, waitForAdded, waitForPromptLine } = require("./support/transcript");

const [SITE, BROWSER] = process.argv.slice(2);
const LINE_MAX = 127; // what a DOS line holds
const illegal = (command) => `Illegal command: ${command}.\n\n`;
const xs = (n) => "x".repeat(n);
// What NWSIM /LIST and PELTRAX alone write, and the line end the shell
// adds.
const LIST = TEXTS.listing + "\n";
const USAGE = TEXTS.usage + "\n";

// Keys as a keyboard sends them: a name that KeyboardEvent.code knows,
// "Control+G", or text, typed key by key.
async function keys(page, list) {
  for (const k of list) {
    const ctrl = /^Control\+(\w)$/.exec(k);
    if (ctrl) {
      await page.keyboard.down("Control");
      await page.keyboard.press("Key" + ctrl[1]);
      await page.keyboard.up("Control");
    } else if (/^(Escape|Enter|Tab|Backspace|Delete|Home|End|F3|Arrow\w+|Numpad\w+)$/.test(k)) {
      await page.keyboard.press(k);
    } else await page.keyboard.type(k);
  }
}


// Lines far longer than DOS's, pasted or typed, and bells that keep the
// shell from reading: each [what it is, what is done, what the
// transcript adds, what the status then says].
const TYPED = [
  ["a line of 1 400 characters, cut to DOS's, then a request",
   (p) => paste(p, `ECHO ${xs(1395)}\nPELTRAX ? F:\n`),
   line(`ECHO ${xs(LINE_MAX - 5)}`, `${asRows(xs(LINE_MAX - 5))}\n\n`) +
   line("PELTRAX ? F:", "No root assigned\n"),
   /Cut to 127 characters, as a DOS line holds no more: 1273 characters not typed\.$/],
  ["a paste of 14 lines of 100 characters",
   (p) => paste(p, [...Array(14).keys()].map((i) => `ECHO ${String(i).padStart(2, "0")}${xs(93)}\n`)
                                         .join("")),
   [...Array(14).keys()].map((i) => `${String(i).padStart(2, "0")}${xs(93)}`)
     .map((echo) => line(`ECHO ${echo}`, `${asRows(echo)}\n\n`)).join("")],
  ["20 bells on the line, then more keys",
   (p) => keys(p, ["ECHO X", ...Array(20).fill("Control+G"), "Y", "Enter"]),
   line("ECHO XY", "XY\n\n")],
];

// The shell's own editing keys: each [the keys, the prompt line the
// copy shows before Enter (the lines it ended too, after Esc), the
// answer].
const EDITED = [
  [["PELTRAX XYZ", "Escape", "NWSIM /LIST"], `${PROMPT}PELTRAX XYZ\\\nNWSIM /LIST`, LIST],
  [["NW", "F3"], `${PROMPT}NWSIM /LIST`, LIST],
  [["F3"], `${PROMPT}NWSIM /LIST`, LIST],
  [["ECHO 12345", "ArrowLeft", "ArrowLeft", "Backspace"], `${PROMPT}ECHO 1245`, "1245\n\n"],
  [["ECHO AB", "Home", "Delete", "X", "End", "C"], `${PROMPT}XCHO ABC`, illegal("XCHO")],
  [["ECHO AB", "ArrowUp"], `${PROMPT}XCHO ABC`, illegal("XCHO")],
  [["ECHO AB", "ArrowUp", "ArrowUp", "ArrowUp"], `${PROMPT}ECHO 1245`, "1245\n\n"],
  [["ECHO AB", "ArrowUp", "ArrowUp", "ArrowDown"], `${PROMPT}ECHO 1245`, "1245\n\n"],
  [["ECHO ", "NumpadDivide", "NumpadMultiply", "NumpadSubtract", "NumpadAdd"],
   `${PROMPT}ECHO /*-+`, "/*-+\n\n"],
  [["PEL", "Tab"], `${PROMPT}PELTRAX.COM`, USAGE],
  // C:'s programs are LOGIN.BAT, NWSIM.COM and PELTRAX.COM.
  [["NWSIM ", "Tab", "Tab", "Tab"], `${PROMPT}NWSIM PELTRAX.COM`,
   "NWSIM: unknown switch: PELTRAX.COM\n\n"],
];

async function main() {
  const { server, url } = await serve(SITE, "peltrax");
  const browser = await launch(BROWSER);
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    await page.setViewport({ width: 1280, height: 720 });
    await page.goto(url);
    await waitForPromptLine(page, "\n" + PROMPT);
    await page.click("#dos");
    const step = (act, added) => waitForAdded(page, act, added);

    for (const [what, act, added, said] of TYPED) {
      await step(() => act(page), added).catch((e) => assert.fail(`${what}: ${e.message}`));
      if (said) assert.match(await status(page), said, `${what}: the status reads ${await status(page)}`);
    }
    for (const [typed, shown, answer] of EDITED) {
      await step(async () => {
        await keys(page, typed);
        await waitForPromptLine(page, shown);
        await keys(page, ["Enter"]);
      }, shown + "\n" + answer).catch((e) => assert.fail(`${typed.join(" ")}: ${e.message}`));
    }
    // A Try button empties the line first, whatever is on it.
    for (const typed of [["XYZ"], ["PEL", "Tab"], ["ECHO AB", "ArrowLeft"]]) {
      await keys(page, typed);
      await step(async () => (await tryButton(page, "PELTRAX ? F:")).click(),
                 line("PELTRAX ? F:", "No root assigned\n"))
        .catch((e) => assert.fail(`${typed.join(" ")}: ${e.message}`));
    }
    assert.deepStrictEqual(errors, []);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`typing in ${BROWSER}: every key reached DOS`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
