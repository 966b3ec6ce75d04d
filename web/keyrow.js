// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The page's own buttons that type into DOS: the Try list's commands
// and, on a touch screen, the key row, for the keys a phone's keyboard
// buries or lacks. A click or tap types, and the keyboard stays with
// DOS: the button never takes the focus (so a phone's keyboard stays
// open), and the DOS screen has it afterwards, so Enter or Space goes
// to DOS and does not press the button again.
import { pressKey } from "./keys.js";
import { typeText } from "./typing.js";

const keyboard = document.getElementById("keyboard");

export function typingButton(button, type) {
  button.addEventListener("mousedown", (event) => event.preventDefault());
  button.addEventListener("click", () => {
    type();
    keyboard.focus({ preventScroll: true });
  });
}

export function listenForKeyRow() {
  for (const button of document.querySelectorAll("#keyrow button")) {
    const { text, key } = button.dataset;
    typingButton(button, () => (text ? typeText(text) : pressKey(key)));
  }
}
