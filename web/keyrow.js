// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The key row, on a touch screen: buttons for the keys a phone's
// keyboard buries or lacks, each typing its text (data-text) or
// pressing its key (data-key, see pressKey), with the keyboard kept.
import { keyboardButton } from "./button.js";
import { pressKey, typeText } from "./keys.js";

export function listenForKeyRow(row, keyboard) {
  for (const button of row.querySelectorAll("button")) {
    const { text, key } = button.dataset;
    keyboardButton(button, keyboard, () => (text ? typeText(text) : pressKey(key)));
  }
}
