// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The commands to try, the page's buttons in the Try list, in the order
// of the story they tell: each empties the shell's line, types its
// command (its text) and Enter. They work from the start: pressed while
// DOS loads, they wait with the other keys.
import { keyboardButton } from "./button.js";
import { typeText } from "./keys.js";
import { clearLine } from "./shell.js";

export function listTries(list, keyboard) {
  for (const button of list.querySelectorAll("button")) {
    const command = button.textContent;
    keyboardButton(button, keyboard, () => {
      clearLine();
      typeText(command + "\n");
    });
  }
}
