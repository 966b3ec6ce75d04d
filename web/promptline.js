// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The line at DOS's prompt: the prompt and what is typed on it. The
// emulator hands the page DOS's output a whole line at a time, so until
// the shell writes the line out (at Enter) the page follows it from the
// keys it gives the shell: characters, Backspace, and the arrows'
// recall of earlier lines. After a key whose effect is the shell's own
// (Esc, Tab's completion, F3, the editing keys, a Ctrl combination) the
// line shows what is known of it, then "...", until DOS writes it.
import { note } from "./status.js";

let prompt = "C:\\>"; // the session starts on C:, the shell's prompt $P$G
let typed = "";
let known = true;
let shown = false; // the shell reads the keyboard at its prompt
let entered = false; // Enter went to the shell: DOS writes the line next
const history = [];
let recall = 0;
let changed = () => {};

export function onPromptChange(fn) {
  changed = fn;
}

// The line as the text copy shows it; empty while no prompt waits.
export function promptLine() {
  return shown ? (prompt + typed).trimEnd() + (known ? "" : "...") : "";
}

// The shell reads the keyboard, at a new prompt.
export function showPrompt() {
  shown = true;
  changed();
}

// A key the shell is given at its prompt: a character, or a key's name
// (KeyboardEvent.code), or null for a combination.
export function keyed(key) {
  if (!shown || entered) return;
  if (key === "Enter" || key === "NumpadEnter") entered = true;
  else if (key && [...key].length === 1) typed += key;
  else if (key === "Backspace") typed = typed.slice(0, -1);
  else if (key === "ArrowUp" && known && history.length) {
    recall = Math.max(0, recall - 1);
    typed = history[recall];
  } else if (key === "ArrowDown" && known && history.length) {
    recall = Math.min(history.length, recall + 1);
    typed = history[recall] || "";
  } else known = false;
  changed();
}

// DOS wrote a whole line. At the prompt it is the prompt's line, which
// tells the prompt and what the shell keeps in its list of lines.
export function lineWritten(line) {
  const end = line.indexOf(">");
  // Not the prompt's line: the banner of a shell that starts.
  if (!shown || end < 0) return;
  prompt = line.slice(0, end + 1);
  const command = line.slice(end + 1).trim();
  if (entered && command) history.push(command);
  // EXIT ends the shell, and the autoexec starts another.
  if (entered && /^exit$/i.test(command))
    note("restarted", "The shell ended with EXIT and started again.");
  recall = history.length;
  typed = "";
  known = true;
  shown = !entered; // a line ended otherwise (Ctrl+C): the next prompt follows
  entered = false;
  changed();
}
