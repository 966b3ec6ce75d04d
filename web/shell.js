// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// Watching DOS's shell, for the typing queue: keys go to DOS while the
// shell reads its line, a few at a time while a bell sounds, and a line
// goes to DOS only if it holds no more than DOS's line and is not one
// that stops this emulator's DOS (refused.js).
//
// The shell reads its line after its prompt. From an Enter it runs the
// line, and keys wait until it reads again: until DOS has written the
// line and more (the shell ends every command with a line end), and
// then the emulator answers that the shell runs, with nothing written
// meanwhile. A program that has written nothing for FREE_MS of DOS's
// time (see below: a loaded machine stretches the time on the wall, not
// DOS's) may be waiting for keys, or busy (a command that sounds bells):
// it gets BUFFER_KEYS of them, which DOS's buffer holds either way, and
// as many more after each FREE_MS it stays quiet. A shell that starts
// (the first, and each after EXIT) says so with the line its message
// file gives it (load.js), right before it reads.
//
// The page knows the line at the prompt while every key on it was typed
// at its end (a character, or Backspace): it is what was typed. After
// any other key that the shell's editor acts on (the arrows, Home, End,
// Delete, Tab, F3) the page reads the line from the screen when it must
// know it (at Enter, and when it may be full): once the screen has
// settled, two blinks of the cursor after the keys were due, where the
// last blink shows the cursor. Where the line begins on the screen, the
// cursor tells the first time the page needs it: it stands after what
// was typed.
//
// DOSBox's BIOS sounds a bell for a third of a second of DOS's time,
// and reads no key meanwhile (INT10_TeletypeOutput), while its keyboard
// buffer holds 15 keystrokes and drops any that come while it is full:
// so from a bell on, no more than BUFFER_KEYS keys go to DOS until the
// bells have sounded. The shell sounds one for each Ctrl+G typed on its
// line. The page sees DOS's time pass in the cursor's blink
// (screen.js), every 16 of the VGA's 70 frames a second of DOS's time,
// whatever the machine's load does to the emulator's pace; on a screen
// that does not blink (a program hid the cursor) the keys wait
// BELL_LIMIT_MS a bell, or FREE_LIMIT_MS, at most. The emulator hands
// the page a line once DOS has drawn it, its bells sounded: a line that
// comes ends the wait.
import { COLUMNS } from "./font.js";
import { namedStroke, typeable } from "./keycodes.js";
import { forgetUntyped } from "./keys.js";
import { refusal } from "./refused.js";
import { note } from "./status.js";
import { copyRow, expectEcho, textFrom } from "./transcript.js";
import { DROP, SEND, WAIT, dueAt, feed, press, startTyping, waiting } from "./typing.js";

// What DOS's line holds (its buffer of 128 bytes, the last for the
// carriage return); DOSBox's own holds more, but a line of about 1 010
// characters or more stops its emulator.
export const LINE_MAX = 127;
const FREE_MS = 3000;
const FREE_LIMIT_MS = 30000;
const POLL_MS = 10; // between questions to the emulator while a command runs
const BELL_MS = 1000 / 3;
const BLINK_MS = 16000 / 70;
const FREE_BLINKS = Math.ceil(FREE_MS / BLINK_MS);
const BUFFER_KEYS = 14; // of the 15 the buffer holds, one to spare
const BELL_LIMIT_MS = 5000;
const SETTLE_BLINKS = 2;
const SETTLE_LIMIT_MS = 3000; // a screen that does not blink settles so late
// The most a key that the page cannot follow adds to the line: a name
// that Tab completes; a line recalled (F3, the arrows) holds no more
// than DOS's.
const COMPLETED = 12;
// The line a shell writes as it starts (SHELL_STARTUP_SUB, in load.js).
export const SHELL_STARTS = "\x1b[0m";

let ci = null;
let ring = () => {};
let ready = () => {};
let prompted = () => {};
// What DOS does: "prompt", the shell reads its line; "running", a
// command runs; "waiting", a program that writes nothing may read keys.
let mode = "running";
let batch = 0; // keys sent while waiting, since it began or DOS last took its time
let first = true; // no shell has read the keyboard yet
let written = 0; // lines DOS wrote so far
let quiet = 0; // blinks since DOS last wrote a line, or last got keys unasked
let quietSince = 0; // and the time on the wall
let started = 0; // shells started so far
let cut = 0; // characters not typed on this line, as it was full (said until the next line)
let hold = null; // the bells sounding: see holdForBells
// The line at the prompt: text, what was typed, while the cursor
// stands at its end; length, how long it is at most (exact, where known);
// start, where it begins in the copy ({ row, column }), once known.
let line = null;
let settling = null; // the page waits for the screen to show the keys sent
let cursor = null; // where the last blink showed the cursor, [row, column] of the screen

// Watching starts with each session of the emulator: ring() is called
// as each bell sounds, onReady() once its first shell reads, onPrompt()
// each time a command has ended and the shell reads again.
export function watchShell(emulator, { bell, onReady, onPrompt }) {
  ci = emulator;
  ring = bell;
  ready = onReady;
  prompted = onPrompt;
  mode = "running";
  first = true;
  started = 0;
  written = 0;
  line = null;
  hold = null;
  settling = null;
  startTyping(ci, { decide, sent });
  awaitShell();
}

// Keystrokes were queued: the notes of the keys before them on a line
// cut or refused go, unless the page typed them, and while no shell has
// read yet, the status says how many wait.
export function pressed(count, strokes) {
  if (!strokes.every((s) => s.own)) {
    note("cut", null);
    note("refused", null);
  }
  if (first) note("waiting", `Typed ahead: ${count} key${count > 1 ? "s" : ""} ` +
                             "wait until DOS reads the keyboard.");
}

// Empties the shell's line before what is typed next (a Try button's
// command): a keystroke of its own, replaced once it is DOS's turn.
export const clearLine = () => press({ codes: [], clear: true });

// DOS waits at the prompt, with nothing to type or to sound.
export const idle = () => mode === "prompt" && !waiting() && !hold;

// Whether the shell reads a line at its prompt.
export const reading = () => mode === "prompt";

// The page's own command line (RESCAN), typed only where it takes
// nothing of the visitor's: at the prompt, on an empty line, with no key
// waiting. Returns whether it was typed; the notes of the visitor's
// line stay.
export function typeOwn(command) {
  if (!idle() || !line || line.length) return false;
  press(...typeable(command + "\n").strokes.map((s) => ({ ...s, own: true })));
  return true;
}

// Waits until the screen shows the keys sent, then reads the line from it.
function settle() {
  if (settling) return;
  cursor = null;
  settling = { after: dueAt(), blinks: 0 };
  settling.limit = setTimeout(settled, SETTLE_LIMIT_MS + Math.max(0, dueAt() - Date.now()));
}

function settled() {
  if (!settling) return;
  clearTimeout(settling.limit);
  settling = null;
  if (!line) return feed();
  if (line.start === null)
    line.start = line.text !== null && cursor &&
      { row: copyRow(cursor[0]), column: cursor[1] - line.text.length };
  // A screen that shows no cursor (hidden), or no longer the line's
  // start: the page goes by what it knows.
  line.read = (line.start ? textFrom(line.start, cursor) : null) ?? line.text ?? "";
  line.length = line.read.length;
  line.exact = true;
  const end = line.start && line.start.column + line.length;
  if (cursor && line.start && copyRow(cursor[0]) === line.start.row + Math.floor(end / COLUMNS) &&
      cursor[1] === end % COLUMNS)
    line.text = line.read;
  feed();
}

const empty = () => ({ text: "", read: "", length: 0, exact: true, start: null });

// A character the shell puts on its line (control characters too), not
// a key it acts on.
const isChar = (dos) => dos !== null && dos.length === 1 && !"\r\b\t\x1b".includes(dos);

// Whether the page can follow what dos does to the line: a character or
// Backspace at its end, a key the shell passes over, Esc, Enter.
const follows = (dos) => dos === "" || isChar(dos) || "\r\b\x1b".includes(dos);

// What the shell does with a key, as far as the line's length and the
// page's knowing it go.
function follow(dos) {
  if (dos === "\x1b") {
    line = empty();
  } else if (isChar(dos)) {
    if (line.text !== null) line.text += dos;
    line.length++;
  } else if (dos === "\b" && line.text !== null) {
    line.text = line.text.slice(0, -1);
    line.length = line.text.length;
  } else if (dos !== "") {
    // The cursor moves, or the page cannot tell what the key did.
    if (/^(Arrow(Up|Down)|F3)$/.test(dos)) line.length = LINE_MAX;
    else if (dos === "\t" || dos === "ShiftTab" || dos === null) line.length += COMPLETED;
    line.text = null;
    line.exact = false;
  }
  line.read = line.text;
}

// The keystrokes that empty the line, text: the cursor to its end, a
// Backspace for each character. End goes first even where the page
// followed the cursor to the end: a screen read before DOS took a key
// that moved it (as on a slow machine) still shows it there.
const erase = (text) => [namedStroke("End"), ...Array(text.length).fill(namedStroke("Backspace")),
                         { codes: [], dos: "", emptied: true }];

function decide(stroke) {
  if (mode === "running" || (mode === "waiting" && batch >= BUFFER_KEYS)) return WAIT;
  if (mode === "waiting") return stroke.clear ? DROP : SEND;
  if (settling || (hold && hold.keys >= BUFFER_KEYS)) return WAIT;
  const dos = stroke.dos;
  // Where the line begins, the cursor tells, before the first key the
  // page cannot follow.
  if (!stroke.clear && !follows(dos) && line.start === null && line.text !== null) {
    settle();
    return WAIT;
  }
  if (stroke.clear || dos === "\r") {
    if (line.read === null) {
      settle();
      return WAIT;
    }
    const why = stroke.clear ? null : refusal(line.read);
    if (!stroke.clear && !why) return SEND;
    if (why) note("refused", why);
    return erase(line.read);
  }
  if (isChar(dos) && line.length >= LINE_MAX) {
    if (!line.exact) {
      settle();
      return WAIT;
    }
    cut++;
    note("cut", `Cut to ${LINE_MAX} characters, as a DOS line holds no more: ` +
                `${cut} character${cut > 1 ? "s" : ""} not typed.`);
    return DROP;
  }
  return SEND;
}

function sent(stroke, at) {
  if (hold) hold.keys++;
  batch++;
  const dos = stroke.dos;
  if (mode === "prompt") {
    if (dos === "\x07") holdForBells(1, at);
    if (dos === "\r" || dos === "\x1b") expectEcho();
    if (stroke.emptied) line = { ...empty(), start: line.start };
    else if (dos !== "\r") follow(dos);
  }
  if (dos === "\r") {
    cut = 0;
    if (!stroke.own) {
      note("restarted", null);
      forgetUntyped();
    }
    awaitShell();
  }
}

// n bells sound from the time from (Date.now()'s) on, one after
// another: each rings on the page as it does.
function sound(n, from, before = 0) {
  for (let i = 0; i < n; i++)
    setTimeout(ring, Math.max(0, from - Date.now()) + (before + i) * BELL_MS);
}

// Keys wait from BUFFER_KEYS on until the screen has blinked for all the
// bells that sound.
function holdForBells(bells, from) {
  if (!hold) hold = { bells: 0, keys: 0, blinks: 0, from };
  sound(bells, hold.from, hold.bells);
  hold.bells += bells;
  clearTimeout(hold.limit);
  hold.limit = setTimeout(release, hold.bells * BELL_LIMIT_MS);
}

function release() {
  if (!hold) return;
  clearTimeout(hold.limit);
  hold = null;
  feed();
}

// The cursor blinked at [row, column] of the screen. Two blinks more
// than the bells' time spans keep a blink from the time before they
// sounded from counting.
export function blinked(row, column) {
  cursor = [row, column];
  quiet++;
  if (settling && Date.now() >= settling.after && ++settling.blinks >= SETTLE_BLINKS) settled();
  if (!hold || Date.now() < hold.from) return;
  if (++hold.blinks >= Math.ceil(hold.bells * BELL_MS / BLINK_MS) + 2) release();
}

// DOS wrote a line; echo, whether it was the shell's echo of a line it
// read, whose bells rang as they sounded.
export function wroteLine(text, echo) {
  written++;
  quiet = 0;
  quietSince = Date.now();
  if (text.replace(/\r?\n$/, "") === SHELL_STARTS) started++;
  release();
  if (!echo) sound((text.match(/\x07/g) || []).length, Date.now());
}

// Keys wait from an Enter until the shell reads again, or the first
// shell does.
let awaiting = 0; // the waits begun: an Enter while waiting begins another

async function awaitShell() {
  const me = ++awaiting;
  mode = "running";
  line = null;
  const sent = written;
  const shells = first ? 0 : started;
  quiet = 0;
  quietSince = Date.now();
  for (;;) {
    const before = written;
    const program = await ci.getRunningProgram();
    if (me !== awaiting) return;
    const now = Date.now();
    if (program === "COMMAND" && (started > shells ||
                                  (!first && written >= sent + 2 && written === before)))
      break;
    if (!first && (quiet >= FREE_BLINKS || now - quietSince >= FREE_LIMIT_MS)) {
      quiet = 0;
      quietSince = now;
      mode = "waiting";
      batch = 0;
      feed();
    }
    await new Promise((resolve) => setTimeout(resolve, POLL_MS));
    if (me !== awaiting) return;
  }
  if (!first && started > shells) note("restarted", "The shell ended with EXIT and started again.");
  line = empty();
  mode = "prompt";
  if (first) {
    first = false;
    note("waiting", null);
    ready();
  } else prompted();
  feed();
}
