// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The DOS screen's canvas as the browser tests look at it: how many of
// its pixels are lit, and a wait until DOS's text lights it.
"use strict";

const { LIMIT_MS } = require("./wait");

// The DOS screen's pixels that are lit, as the page drew them.
function countLit(canvas) {
  const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
  let lit = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i] || data[i + 1] || data[i + 2]) lit++;
  return lit;
}
const litPixels = (page) => page.$eval("#screen", countLit);

// Waits until the DOS screen shows DOS's text: the usage text and the
// list to try light several thousand pixels.
const SCREEN_LIT = 2000;
async function waitForScreen(page) {
  try {
    await page.waitForFunction(`(${countLit})(document.getElementById("screen")) >= ${SCREEN_LIT}`,
                               { timeout: LIMIT_MS, polling: 100 });
  } catch (e) {
    throw new Error(`the DOS screen shows ${await litPixels(page)} lit pixels, ` +
                    `not ${SCREEN_LIT} or more (${e.message})`);
  }
}

module.exports = { waitForScreen };
