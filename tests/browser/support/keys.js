// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// What a visitor sends DOS, as the browser tests send it: a line typed
// and Enter, a paste, and the Try list's buttons; and where the keys
// go.
"use strict";

const assert = require("assert");

// Types by key value, as both browsers' drivers take it; the page sends
// DOS the US key that makes each character.
async function typeLine(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press("Enter");
}

// A paste of text on the DOS screen; Firefox gives a script's paste
// event no text, and the browser then puts it in the textarea.
const paste = (page, text) => page.evaluate((text) => {
  const target = document.getElementById("keyboard");
  const data = new DataTransfer();
  data.setData("text/plain", text);
  if (target.dispatchEvent(new ClipboardEvent("paste", { bubbles: true, cancelable: true,
                                                         clipboardData: data }))) {
    target.value += text;
    target.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertFromPaste" }));
  }
}, text);

// The Try list's button that runs command.
async function tryButton(page, command) {
  const button = (await page.evaluateHandle((command) =>
    [...document.querySelectorAll("#try button")].find((b) => b.textContent === command),
  command)).asElement();
  assert.ok(button, `no Try button runs ${command}`);
  return button;
}

// The id of the element that has the focus ("keyboard": the DOS
// screen's).
const focused = (page) => page.evaluate(() => document.activeElement.id);

module.exports = { focused, typeLine, paste, tryButton };
