// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The page's text copy of the DOS screen, as the browser tests read it:
// what DOS shows there (its prompt, a command line with its answer, the
// usage text it starts with) and waits for what the copy comes to hold.
"use strict";

const assert = require("assert");
const TEXTS = require("../../support/texts");
const { status } = require("./status");
const { LIMIT_MS } = require("./wait");

// DOS's prompt, where its shell reads a line.
const PROMPT = "C:\\>";
// A line as the DOS screen's rows show it, 80 characters a row: the
// BIOS moves to the next row as it writes the 80th column, so a line
// that fills its last row has a blank row after it.
const asRows = (text) => text.match(/.{1,80}/g).join("\n") + (text.length % 80 ? "" : "\n");

// A command line as the copy shows it, and what the command writes.
const line = (l, answer) => `${asRows(PROMPT + l)}\n${answer}`;

// The copy's end once DOS has shown PELTRAX's usage text and the shell
// reads the keyboard.
const READY = `${TEXTS.usage}\n\n${PROMPT}`;

// What VER writes.
const VER = "DOSBox version jsdos. Reported DOS version 5.00.\n";

// NWSIM /LIST of the default workstation, with F: as given.
const listing = (f) => TEXTS.listing.replace("\nF: SYS:PUBLIC\n", `\nF: ${f}\n`);

const transcript = (page) => page.$eval("#transcript", (e) => e.textContent);

// Whether the transcript comes to read base then want (with runs of
// blank lines as one after base, where squeeze is set): "read", or
// "stalled" once it has not changed for stallMs (a loaded machine types
// and answers slowly, but goes on).
async function transcriptReads(page, base, want, squeeze, stallMs) {
  const wait = Math.random(); // this wait's own record of what it saw when
  return (await page.waitForFunction((base, want, squeeze, stallMs, wait) => {
    const t = document.getElementById("transcript").textContent;
    if (!window.peltraxSeen || window.peltraxSeen.wait !== wait)
      window.peltraxSeen = { wait, text: t, at: Date.now() };
    const seen = window.peltraxSeen;
    if (seen.text !== t) Object.assign(seen, { text: t, at: Date.now() });
    const rest = t.slice(base.length);
    if (t.startsWith(base) && (squeeze ? rest.replace(/\n{2,}/g, "\n") : rest) === want)
      return "read";
    return Date.now() - seen.at > stallMs && "stalled";
  }, { timeout: 0, polling: 50 }, base, want, squeeze, stallMs, wait)).jsonValue();
}

// Waits until the transcript reads text, then returns; otherwise throws
// with what it read once it has not changed for LIMIT_MS, or as soon as
// stop (a promise) fails.
async function waitForTranscript(page, text, stop) {
  let why = `nothing came for ${LIMIT_MS} ms`;
  try {
    if (await Promise.race([stop || new Promise(() => {}),
                            transcriptReads(page, "", text, false, LIMIT_MS)]) === "read")
      return;
  } catch (e) {
    why = e.message;
  }
  throw new Error(`the transcript is not as expected (${why}):\n` +
                  `--- expected\n${text}\n--- read\n${await transcript(page)}\n` +
                  `--- status: ${await status(page)}`);
}

// Runs act, then waits until the transcript holds, after the lines it
// held, added (which starts with the prompt's line) and then the prompt
// after it, with runs of blank lines as one where squeeze is set;
// otherwise throws with what it added, once the transcript has not
// changed for LIMIT_MS.
async function waitForAdded(page, act, added, squeeze = false) {
  const before = await transcript(page);
  const base = before.slice(0, before.lastIndexOf("\n") + 1);
  await act();
  const want = squeeze ? (added + PROMPT).replace(/\n{2,}/g, "\n") : added + PROMPT;
  if (await transcriptReads(page, base, want, squeeze, LIMIT_MS) === "read") return;
  const now = await transcript(page);
  assert.fail(`the transcript does not add what it should (nothing came for ${LIMIT_MS} ms):\n` +
              `--- expected\n${want}\n--- added\n${now.startsWith(base) ? now.slice(base.length) : now}` +
              `\n--- status: ${await status(page)}`);
}

// Waits until the transcript's last line (the prompt's, with what is
// typed on it, as the page shows it) is want.
const waitForPromptLine = (page, want) => page.waitForFunction(
  (want) => document.getElementById("transcript").textContent.endsWith("\n" + want),
  { timeout: LIMIT_MS, polling: 50 }, want).catch(async (e) =>
  assert.fail(`the prompt line is not ${JSON.stringify(want)} (${e.message}):\n` +
              (await transcript(page)).split("\n").slice(-3).join("\n")));

module.exports = { PROMPT, READY, VER, asRows, line, listing, transcript, waitForTranscript,
                   waitForAdded, waitForPromptLine };
