// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The text copy: DOS's console output, line by line, as DOS took it,
// and last the line at the prompt with what is typed on it; the copy
// follows its newest line unless scrolled up. No line ends in blanks.
import { lineWritten, onPromptChange, promptLine } from "./promptline.js";

const transcript = document.getElementById("transcript");
const keyboard = document.getElementById("keyboard");
const written = transcript.appendChild(document.createTextNode(""));
const prompt = transcript.appendChild(document.createElement("span"));
prompt.id = "prompt";
let partial = "";

// A line as the screen shows it once written: DOS erases a character
// with Backspace, blank, Backspace; a tab goes to the next eighth
// column; the terminal escapes the emulator writes (colours, a cleared
// screen) and other control characters leave no mark.
function asShown(line) {
  const cells = [];
  let col = 0;
  line = line.replace(/\x1b\[[0-9;?]*[A-Za-z]/g, "");
  for (let i = 0; i < line.length; i++) {
    const c = line[i];
    if (line.startsWith("\b \b", i)) {
      i += 2;
      if (col > 0 && --col === cells.length - 1) cells.pop();
      else if (col >= 0) cells[col] = " ";
    } else if (c === "\b") col = Math.max(0, col - 1);
    else if (c === "\r") col = 0;
    else if (c === "\t") col = (col & ~7) + 8;
    else if (c >= " " && c !== "\x7f") cells[col++] = c;
  }
  return Array.from(cells, (c) => c || " ").join("").trimEnd();
}

// Keeps the newest line in view: in the copy, and while DOS has the
// keyboard, in the page too (a phone's keyboard or a short window may
// hide the copy).
function follow(update) {
  const following = transcript.scrollTop + transcript.clientHeight >=
                    transcript.scrollHeight - 4;
  update();
  if (!following) return;
  transcript.scrollTop = transcript.scrollHeight;
  if (document.activeElement === keyboard) prompt.scrollIntoView({ block: "nearest" });
}

onPromptChange(() => follow(() => { prompt.textContent = promptLine(); }));

export function copyText(text) {
  partial += text;
  const end = partial.lastIndexOf("\n");
  if (end < 0) return;
  const lines = partial.slice(0, end).split("\n").map(asShown);
  partial = partial.slice(end + 1);
  follow(() => { written.appendData(lines.join("\n") + "\n"); });
  for (const line of lines) lineWritten(line);
}
