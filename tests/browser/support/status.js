// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The page's status line, read, and waited for.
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

module.exports = { RUNNING, TYPING, status, waitForStatus };
