// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The page's status line, read, and waited for.
"use strict";

const assert = require("assert");
const { LIMIT_MS } = require("./wait");

const status = (page) => page.$eval("#status", (e) => e.textContent);

// Waits until the status line matches want (a RegExp).
const waitForStatus = (page, want) => page.waitForFunction(
  (want) => new RegExp(want).test(document.getElementById("status").textContent),
  { timeout: LIMIT_MS, polling: 50 }, want.source).catch(async (e) =>
  assert.fail(`the status reads ${JSON.stringify(await status(page))}, not ${want} (${e.message})`));

module.exports = { status, waitForStatus };
