// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// Watching DOS's shell, for the typing queue: keys go to DOS while the
// shell reads its line, a few at a time while a bell sounds, and each
// is followed on the line (promptline.js), which keeps no more than
// DOS's line holds.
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
import { clearing, commandDone, fits, folder, keyed, lineWritten, listsFiles, readLine,
         LINE_MAX } from "./promptline.js";
import { findFiles } from "./dosfiles.js";
import { namedStroke } from "./keycodes.js";
import { note } from "./status.js";
import { DROP, SEND, WAIT, feed, press, startTyping, waiting } from "./typing.js";

const FREE_MS = 3000;
const FREE_LIMIT_MS = 30000;
const POLL_MS = 10; // between questions to the emulator while a command runs
const BELL_MS = 1000 / 3;
const BLINK_MS = 16000 / 70;
const FREE_BLINKS = Math.ceil(FREE_MS / BLINK_MS);
const BUFFER_KEYS = 14; // of the 15 the buffer holds, one to spare
const BELL_LIMIT_MS = 5000;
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
let cut = 0; // characters not typed on this line, as it was full (said until the next key)
let tree = null; // the emulator's files, read for a Tab on this line
let askingTree = false;
let hold = null; // the bells sounding: see holdForBells

// Watching starts with the emulator: ring() is called as each bell
// sounds, onReady() once the first shell reads, onPrompt() each time a
// command has ended and the shell reads again.
export function watchShell(emulator, { bell, onReady, onPrompt }) {
  ci = emulator;
  ring = bell;
  ready = onReady;
  prompted = onPrompt;
  startTyping(ci, { decide, sent });
}

// A keystroke was queued: the notes of the keys before it go, and while
// no shell has read yet, the status says how many wait.
export function pressed(count) {
  note("untyped", null);
  note("cut", null);
  if (first) note("waiting", `Typed ahead: ${count} key${count > 1 ? "s" : ""} ` +
                             "wait until DOS reads the keyboard.");
}

// Empties the shell's line before what is typed next (a Try button's
// command): a keystroke of its own, replaced once it is DOS's turn.
export const clearLine = () => press({ codes: [], clear: true });

// DOS waits at the prompt, with nothing to type or to sound.
export const idle = () => mode === "prompt" && !waiting() && !hold;

// While bells sound or a command runs, the screen's blinks are counted.
export const counting = () => hold !== null || mode !== "prompt";

const listing = (mask) => tree && findFiles(tree, folder(), mask);

function decide(stroke) {
  if (mode === "running" || (mode === "waiting" && batch >= BUFFER_KEYS)) return WAIT;
  if (stroke.clear) return clearing().map((dos) => dos === "\b" ? namedStroke("Backspace")
    : dos === "End" ? namedStroke("End") : namedStroke("Escape"));
  if (hold && hold.keys >= BUFFER_KEYS) return WAIT;
  if (listsFiles(stroke.dos) && !tree) {
    readTree();
    return WAIT;
  }
  if (!fits(stroke.dos, listing)) {
    cut++;
    note("cut", `Cut to ${LINE_MAX} characters, as a DOS line holds no more: ` +
                `${cut} character${cut > 1 ? "s" : ""} not typed.`);
    return DROP;
  }
  return SEND;
}

// The emulator's files, for the Tab that lists them: the keys wait.
function readTree() {
  if (askingTree) return;
  askingTree = true;
  ci.fsTree().catch(() => ({})).then((t) => {
    tree = t;
    askingTree = false;
    feed();
  });
}

function sent(stroke, at) {
  if (hold) hold.keys++;
  batch++;
  const { bells } = keyed(stroke.dos, listing);
  if (bells) holdForBells(bells, at);
  if (stroke.dos === "\r") {
    cut = 0;
    note("restarted", null);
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

// The cursor blinked. Two blinks more than the bells' time spans keep a
// blink from the time before they sounded from counting.
export function blinked() {
  quiet++;
  if (!hold || Date.now() < hold.from) return;
  if (++hold.blinks >= Math.ceil(hold.bells * BELL_MS / BLINK_MS) + 2) release();
}

// DOS wrote a line; echo, whether it was the shell's echo of a line it
// read, whose bells rang as they sounded.
export function wroteLine(line, echo) {
  written++;
  quiet = 0;
  quietSince = Date.now();
  if (line.replace(/\r?\n$/, "") === SHELL_STARTS) started++;
  release();
  if (!echo) sound((line.match(/\x07/g) || []).length, Date.now());
}

// Keys wait from an Enter until the shell reads again, or the first
// shell does.
let awaiting = 0; // the waits begun: an Enter while waiting begins another

async function awaitShell() {
  const me = ++awaiting;
  mode = "running";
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
  commandDone();
  readLine();
  tree = null;
  mode = "prompt";
  if (first) {
    first = false;
    note("waiting", null);
    ready();
  } else prompted();
  feed();
}

// The first shell is awaited from the start.
export const awaitFirstShell = () => awaitShell();
