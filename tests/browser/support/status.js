// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The page's status line, read, waited for, and every text it showed.
"use strict";

const assert = require("assert");
const { LIMIT_MS } = require("./wait");

const status = (page) => page.$eval("#status", (e) => e.textContent);

// What it says while DOS runs, before the screen has the keyboard, and
// while it has it.
const RUNNING = "Running: tap or click the screen to type.";
const TYPING = "Running: the DOS screen has the keyboard (F10 gives it back).";

// Waits until the status line matches want: a RegExp, or a string it
// reads whole.
const waitForStatus = (page, want) => page.waitForFunction(
  (want) => new RegExp(want).test(document.getElementById("status").textContent),
  { timeout: LIMIT_MS, polling: 50 }, typeof want === "string"
    ? `^${want.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$` : want.source).catch(async (e) =>
  assert.fail(`the status reads ${JSON.stringify(await status(page))}, not ${want} (${e.message})`));

// Keeps every text the status line shows, from the page's start, each
// as [whether the page was hidden, the text]; set before the page loads.
// A status that lasts only until DOS rests (a second at the prompt) is
// seen so, however late the test looks for it.
const keepStatuses = (page) => page.evaluateOnNewDocument(() => {
  window.statuses = [];
  document.addEventListener("DOMContentLoaded", () => {
    const line = document.getElementById("status");
    if (!line) return; // a document of the page's other than the page
    const keep = () => window.statuses.push([document.hidden, line.textContent]);
    keep();
    new MutationObserver(keep).observe(line, { subtree: true, childList: true,
                                               characterData: true });
  });
});

// The texts the status line showed so far, each [hidden, text].
const statuses = (page) => page.evaluate(() => window.statuses);

// Waits until the status line has read want whole, after the first from
// texts it showed (statuses(page).length before the step that shows it).
const waitForStatusShown = (page, want, from = 0) => page.waitForFunction(
  (want, from) => window.statuses.slice(from).some(([, text]) => text === want),
  { timeout: LIMIT_MS, polling: 50 }, want, from).catch(async (e) =>
  assert.fail(`the status has not read ${JSON.stringify(want)}, but ` +
              `${JSON.stringify((await statuses(page)).slice(from).map(([, t]) => t))} ` +
              `(${e.message})`));

module.exports = { RUNNING, TYPING, keepStatuses, status, statuses, waitForStatus,
                   waitForStatusShown };
