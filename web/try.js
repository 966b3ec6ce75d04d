// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The commands to try, as buttons that run them: each empties the
// shell's line, types its command and Enter. They work from the start:
// pressed while DOS loads, they wait with the other keys.
import { keyboardButton } from "./button.js";
import { typeText } from "./keys.js";
import { clearLine } from "./shell.js";

export const TRY = ["PELTRAX F:=SYS:PUBLIC\\UTIL", "PELTRAX ? F:", "PELTRAX F:=SYS:NOWHERE",
                    "PELTRAX -DEL F:", "NWSIM /LIST"];

export function listTries(list, keyboard) {
  for (const command of TRY) {
    const button = document.createElement("button");
    button.textContent = command;
    keyboardButton(button, keyboard, () => {
      clearLine();
      typeText(command + "\n");
    });
    const item = document.createElement("li");
    item.append(button);
    list.append(item);
  }
}
