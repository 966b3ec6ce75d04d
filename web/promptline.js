// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The line at DOS's prompt: what DOSBox's shell does with each key it
// reads there (DOS_Shell::InputCommand in DOSBox's src/shell/
// shell_misc.cpp), so that the page knows the line as the shell holds
// it and the text copy shows it as the screen does, before the shell
// writes it out at Enter (the emulator hands the page DOS's output a
// line at a time). The editor keeps no insert or overwrite mode: a
// character goes in at the cursor; Backspace and Delete take one out;
// the arrows, Home and End move the cursor; the arrow up and down
// recall earlier lines, F3 copies the rest of the last one, Tab and
// Shift+Tab cycle through the names of the files that complete the
// line's last word (its programs first), and Esc writes "\" and takes
// a new line below, with no prompt. Each key is followed as the bytes
// the shell writes for it, which the text copy shows as DOS's screen
// does (dosline.js). Where the page cannot know what a key did, the
// copy shows the line so far, then "...", until the shell writes it.
import { asShown } from "./dosline.js";
import { note } from "./status.js";

// What DOS's line holds (its buffer of 128 bytes, the last for the
// carriage return); DOSBox's own holds more, but a line of about 1 010
// characters or more stops its emulator.
export const LINE_MAX = 127;
const EXECUTABLE = /\.(BAT|COM|EXE)$/;

// The shell's lines so far, the newest first, and what it keeps of the
// file names that complete a line (DOSBox's l_history, l_completion and
// completion_index): kept from line to line.
const kept = { history: [], completion: [], from: 0 };
let line = null; // the line being read: see fresh()
let prompt = "C:\\>"; // the session starts on C:, the shell's prompt $P$G
let known = true; // the page knows the line as the shell holds it
let bound = 0; // while not known, the most the line can hold
let expected = null; // the prompt that a command just entered leads to
let exiting = false; // EXIT was entered: the shell ends
// Lines the shell has ended (at Enter, or at Esc) that DOS has not
// written yet: the copy shows them until it does.
const ended = [];
let changed = () => {};

export function onPromptChange(fn) {
  changed = fn;
}

// A line as the shell starts reading it: out is what the shell has
// written of it (the prompt, then its echo of each key).
function fresh(shown) {
  return { text: "", at: 0, hist: 0, current: false, pick: 0, out: shown, prompted: !!shown };
}

// The copy's last lines: those the shell has ended, then the one it
// reads; empty while no line is read.
export function promptLine() {
  const lines = ended.map((l) => asShown(l.out));
  if (line) lines.push(asShown(line.out) + (known ? "" : "..."));
  return lines.join("\n");
}

// The shell reads a line, after its prompt.
export function readLine() {
  line = fresh(prompt);
  known = true;
  bound = 0;
  changed();
}

// The names in DOS's order (folders first, then files, each by name, as
// DOSBox's drive cache sorts them) for the line's last word: the
// completion list, its programs first; null where the page cannot know.
function completions(word, dirsOnly, listing) {
  const dot = word.lastIndexOf(".");
  const mask = word + (dot >= 0 && dot > Math.max(...["\\", "/", ":"].map((c) => word.lastIndexOf(c)))
    ? "*" : "*.*");
  const found = listing(mask);
  if (!found) return null;
  const names = found.filter((f) => f.name !== "." && f.name !== ".." && (!dirsOnly || f.dir))
                     .map((f) => f.name);
  return dirsOnly ? names : [...names.filter((n) => EXECUTABLE.test(n)),
                             ...names.filter((n) => !EXECUTABLE.test(n))];
}

// What the shell does with a key it reads (dos, as keycodes.js names
// it), to state s: the line, its cursor and what it keeps. listing(mask)
// gives the files a mask finds (see dosfiles.js). Returns the bells the
// shell sounds, whether the line ends, and unknown when the page cannot
// tell what the key did.
function edit(s, dos, listing) {
  const l = s.line;
  const out = (text) => { l.out += text; };
  const erase = (to) => {
    for (; l.at > to; l.at--) out("\b \b");
  };
  const complete = () => {
    const name = s.completion[l.pick];
    if (!name) return {};
    if (s.from > l.text.length) return { unknown: true };
    erase(s.from);
    l.text = l.text.slice(0, s.from) + name;
    l.at = l.text.length;
    out(name);
    return {};
  };
  if (dos === null) return { unknown: true };
  switch (dos) {
  case "": case "\n": break;
  case "\r": out("\n"); return { end: true };
  case "\x1b": out("\\\n"); s.completion = []; return { escape: true };
  case "F3": {
    const [last] = s.history;
    l.hist = 0;
    if (last === undefined || last.length <= l.text.length) break;
    if (l.at < l.text.length) return { unknown: true }; // copies over what the buffer held before
    out(last.slice(l.text.length));
    l.text = last;
    l.at = last.length;
    break;
  }
  case "ArrowLeft": if (l.at) { out("\b"); l.at--; } break;
  case "ArrowRight": if (l.at < l.text.length) out(l.text[l.at++]); break;
  case "Home": while (l.at) { out("\b"); l.at--; } break;
  case "End": while (l.at < l.text.length) out(l.text[l.at++]); break;
  case "ArrowUp":
  case "ArrowDown": {
    const h = s.history;
    if (dos === "ArrowUp") {
      if (!h.length || l.hist === h.length) break;
      // The line being edited goes first in the list, to come back to.
      if (l.hist === 0 && !l.current) {
        l.current = true;
        h.unshift(l.text);
        l.hist = 1;
      }
    } else {
      if (!h.length || l.hist === 0) break;
      if (--l.hist === 0) {
        l.hist = 1;
        if (l.current) {
          l.current = false;
          h.shift();
          l.hist = 0;
        }
        break;
      }
      l.hist--;
    }
    erase(0);
    l.text = h[l.hist++];
    l.at = l.text.length;
    out(l.text);
    break;
  }
  case "Delete": {
    if (l.at >= l.text.length) break;
    const rest = l.text.slice(l.at + 1);
    out(rest + " \b" + "\b".repeat(rest.length));
    l.text = l.text.slice(0, l.at) + rest;
    break;
  }
  case "ShiftTab":
    if (!s.completion.length) break;
    l.pick = (l.pick + s.completion.length - 1) % s.completion.length;
    return complete();
  case "\t":
    if (s.completion.length) {
      l.pick = (l.pick + 1) % s.completion.length;
    } else {
      const space = l.text.lastIndexOf(" ");
      const word = l.text.slice(space + 1);
      s.from = l.text.length - word.length;
      for (const sep of ["\\", "/"]) s.from += l.text.slice(s.from).lastIndexOf(sep) + 1;
      const names = completions(word, /^cd /i.test(l.text), listing);
      if (!names) return { unknown: true };
      s.completion = names;
      l.pick = 0;
    }
    return complete();
  case "\b":
    s.completion = [];
    if (!l.at) break;
    {
      const rest = l.text.slice(l.at);
      l.text = l.text.slice(0, l.at - 1) + rest;
      l.at--;
      out("\b" + rest + " \b" + "\b".repeat(rest.length));
    }
    break;
  default: {
    s.completion = [];
    const rest = l.text.slice(l.at);
    if (rest) out(" " + rest + "\b" + "\b".repeat(rest.length));
    l.text = l.text.slice(0, l.at) + dos + rest;
    l.at++;
    out(dos);
    return { bells: dos === "\x07" ? 1 : 0 };
  }
  }
  return {};
}

// Whether the shell, given dos, keeps its line within what DOS's line
// holds (or no longer than it was).
export function fits(dos, listing) {
  if (!line) return true;
  if (!known) return dos === null || dos.length !== 1 || dos === "\b" || bound < LINE_MAX;
  const s = structuredClone({ ...kept, line });
  const before = s.line.text.length;
  edit(s, dos, listing);
  return s.line.text.length <= Math.max(LINE_MAX, before);
}

// Whether dos makes the shell list files for its line's last word (Tab
// or Shift+Tab, after a key that ends the list it had).
export const listsFiles = (dos) => !!line && known && dos === "\t" && !kept.completion.length;

// The folder the shell lists for a Tab: its drive and path, as the
// prompt shows them.
export function folder() {
  const m = /^([A-Z]):\\(.*)>$/.exec(prompt);
  return m && { drive: m[1], path: m[2] };
}

// The shell reads dos at its prompt: returns the bells it sounds for it
// and whether it ends the line, which goes to the shell.
export function keyed(dos, listing) {
  if (!line) return { bells: 0, end: false };
  let done = {};
  if (known) {
    const s = { ...kept, line };
    done = edit(s, dos, listing);
    Object.assign(kept, { history: s.history, completion: s.completion, from: s.from });
    if (done.unknown) known = false;
    bound = line.text.length;
  } else if (dos === "\r" || dos === "\x1b") {
    done = { end: dos === "\r", escape: dos === "\x1b" };
    line.out += dos === "\r" ? "\n" : "\\\n";
  } else if (dos !== null && dos.length === 1 && dos !== "\b") {
    bound++;
  } else if (dos !== "\b" && dos !== "Delete" && dos !== "") {
    bound += 12; // the longest name Tab, or a line recalled, could add
  }
  if (done.end || done.escape) {
    ended.push({ out: line.out.slice(0, -1), known, prompted: line.prompted,
                 entered: done.end ? (known ? line.text : null) : undefined });
    if (done.end) enter();
    else {
      // Esc: the shell reads a new line, empty, whatever the page knew
      // of the one before.
      line = fresh("");
      known = true;
    }
  }
  changed();
  return { bells: done.bells || 0, end: !!done.end };
}

// Enter: the shell keeps the line in its list (a line not empty), and
// runs it.
function enter() {
  if (known && line.text) {
    if (line.current) kept.history.shift();
    kept.history.unshift(line.text);
    kept.completion = [];
  }
  line = null;
}

// DOS's name of a folder given on a command line: upper case, each name
// cut to 8.3.
const dosName = (name) => name.toUpperCase().replace(/^([^.]{0,8})[^.]*(\.[^.]{0,3})?.*$/, "$1$2");

// The prompt a command line leads to when it changes the drive or the
// folder (as CD and a drive's letter do, when DOS takes them); null
// when it leaves the prompt as it is.
function promptAfter(text) {
  const here = /^([A-Z]):\\(.*)>$/.exec(prompt);
  if (!here) return null;
  const [, drive, path] = here;
  let m = /^\s*([a-z]):\s*$/i.exec(text);
  if (m) return m[1].toUpperCase() === drive ? null : `${m[1].toUpperCase()}:\\>`;
  m = /^\s*(?:cd|chdir)(?=[\s\\.]|$)\s*(.*?)\s*$/i.exec(text);
  if (!m || !m[1] || /^[a-z]:/i.test(m[1])) return null;
  const names = m[1].startsWith("\\") ? [] : path.split("\\").filter(Boolean);
  for (const name of m[1].split("\\").filter(Boolean)) {
    if (name === "..") {
      if (!names.length) return null;
      names.pop();
    } else if (name !== ".") names.push(dosName(name));
  }
  return `${drive}:\\${names.join("\\")}>`;
}

// DOS wrote a whole line. Returns whether it was the shell's echo of a
// line it read, whose bells have sounded as its keys came. The echo of
// a line read after the prompt tells the prompt; that of a line entered
// where the page did not know it, the line, which the shell keeps in its
// list.
export function lineWritten(text) {
  const shown = asShown(text);
  if (!ended.length) {
    // A command's own words: a CD or a change of drive that DOS refused
    // says so, and the prompt stays.
    if (shown) expected = null;
    return false;
  }
  const [echo] = ended.splice(0, 1);
  const m = echo.prompted && /^[A-Z]:\\[^>]*>/.exec(shown);
  if (m) prompt = m[0];
  if (echo.entered !== undefined) {
    let entered = echo.entered;
    if (entered === null) {
      entered = shown.slice(m ? prompt.length : 0).trim();
      if (entered) kept.history.unshift(entered);
    }
    expected = promptAfter(entered);
    exiting = /^\s*exit\s*$/i.test(entered);
  }
  changed();
  return true;
}

// The shell is about to read again, after a command: at the prompt the
// command led to.
export function commandDone() {
  if (expected) prompt = expected;
  expected = null;
  if (exiting) note("restarted", "The shell ended with EXIT and started again.");
  exiting = false;
}

// The strokes' dos values that empty the line: the cursor to its end,
// then a Backspace for each character; Esc (a new line) where the page
// does not know the line.
export function clearing() {
  if (!line || (known && !line.text)) return [];
  if (!known) return ["\x1b"];
  return [...Array(line.text.length - line.at).fill("End").slice(0, 1),
          ...Array(line.text.length).fill("\b")];
}
