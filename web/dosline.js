// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// A line as DOS's screen shows it once written, from the column where it
// starts: the BIOS writes each character at the cursor and moves it on,
// to the next row after the 80th column; Backspace moves the cursor
// back within its row only (so a line the shell's editor redraws across
// two rows may keep characters the editor has dropped, as the screen
// does); a carriage return goes back to the row's start, a tab to the
// next eighth column; the bell and the emulator's terminal escapes
// (colours, a cleared screen) leave no mark; the other control
// characters show as the PC's pictures of them. The rows are joined as
// one line, with no blanks at its end.
const COLUMNS = 80;
const PICTURES = " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640" +
                 "\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191" +
                 "\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc";

export function asShown(line) {
  const cells = [];
  let at = 0; // the cursor: row * COLUMNS + column
  line = line.replace(/\x1b\[[0-9;?]*[A-Za-z]/g, "");
  for (const c of line) {
    const code = c.charCodeAt(0);
    if (c === "\b") {
      if (at % COLUMNS) at--;
    } else if (c === "\r") at -= at % COLUMNS;
    else if (c === "\t") at += 8 - (at % 8);
    else if (c !== "\x07" && c !== "\n" && c !== "\x1b") {
      cells[at++] = code < 32 ? PICTURES[code] : code === 127 ? "\u2302" : c;
    }
  }
  return Array.from(cells, (c) => c || " ").join("").trimEnd();
}
