// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The text copy: DOS's console output, line by line, as DOS's screen
// shows it (dosline.js), in a live region that a screen reader speaks as
// lines come, and last the line at the prompt with what is typed on it
// (promptline.js), apart, as the reader hears the keys typed anyway.
// The copy follows its newest line unless scrolled up.
import { asShown } from "./dosline.js";
import { onPromptChange, promptLine } from "./promptline.js";

let copy = null; // the scrolling box
let written = null;
let prompt = null;
let keyboard = null;

// Keeps the newest line in view: in the copy, and while DOS has the
// keyboard, in the page too (a phone's keyboard or a short window may
// hide the copy).
function follow(update) {
  const following = copy.scrollTop + copy.clientHeight >= copy.scrollHeight - 4;
  update();
  if (!following) return;
  copy.scrollTop = copy.scrollHeight;
  if (document.activeElement === keyboard) prompt.scrollIntoView({ block: "nearest" });
}

// box scrolls, log takes DOS's lines, line shows the prompt's line.
export function startTranscript(box, log, line, screenKeyboard) {
  copy = box;
  written = log;
  prompt = line;
  keyboard = screenKeyboard;
  onPromptChange(() => follow(() => { prompt.textContent = promptLine(); }));
}

// A whole line DOS wrote.
export function copyLine(line) {
  follow(() => written.append(asShown(line) + "\n"));
}

// Splits DOS's output into whole lines: returns a function of the text
// that comes, giving the lines it completes, each with its line end.
export function lineSplitter() {
  let partial = "";
  return (text) => {
    partial += text;
    const end = partial.lastIndexOf("\n");
    if (end < 0) return [];
    const lines = partial.slice(0, end + 1).match(/[^\n]*\n/g);
    partial = partial.slice(end + 1);
    return lines;
  };
}
