// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The typing queue: keystrokes wait here until DOS can take them, as a
// PC's type-ahead buffer would. An emulator drops keys it holds, or
// gets, while it sounds the bell (DOSBox-X does), and those beyond what
// its keyboard buffer holds when they come faster than DOS reads them. So every key event
// is stamped at least KEY_MS after the one before (the emulator hands
// them to DOS at their times), and keys wait here from an Enter until
// the shell reads the keyboard again: until DOS has written the line's
// end and more (the shell ends every command with a line end), and then
// the emulator answers that the shell runs, with nothing written
// meanwhile. A program that has written nothing for FREE_MS may be
// waiting for keys, and gets them. Keys typed before the emulator runs
// wait too, until the shell first reads the keyboard.
import { keyed, showPrompt } from "./promptline.js";
import { busy, wake } from "./rest.js";
import { note } from "./status.js";

const FREE_MS = 3000;
const BELL_HOLD_MS = 3000; // see heldForBell
const KEY_MS = 2; // between key events, at least
const POLL_MS = 10; // between questions to the emulator while a command runs

// The emulator's key codes (GLFW's) that the page sends by name.
export const SHIFT = 340, CTRL = 341, ALT = 342;
export const ENTER = 257, TAB = 258, BACKSPACE = 259, KP_ENTER = 335;
const US_PLAIN = " `1234567890-=[]\\;',./";
const US_SHIFTED = " ~!@#$%^&*()_+{}|:\"<>?";
// What text from elsewhere (a web page, a chat) carries in place of
// characters DOS has: Unicode's spaces, and curly quotes.
const SPACES = /[\u00a0\u1680\u2000-\u200a\u202f\u205f\u3000]/g;
const SINGLE_QUOTES = /[\u2018\u2019\u201a\u201b\u2032]/g;
const DOUBLE_QUOTES = /[\u201c\u201d\u201e\u201f\u2033]/g;

// The US key that makes ch, with Shift where it needs it; null for a
// character that no US key makes. A key that makes a character on a US
// keyboard has that character, unshifted (letters as capitals), for its
// code.
function usKey(ch) {
  if (ch >= "a" && ch <= "z") return [ch.toUpperCase().charCodeAt(0)];
  if (ch >= "A" && ch <= "Z") return [SHIFT, ch.charCodeAt(0)];
  let i = US_PLAIN.indexOf(ch);
  if (i >= 0) return [US_PLAIN.charCodeAt(i)];
  i = US_SHIFTED.indexOf(ch);
  return i >= 0 ? [SHIFT, US_PLAIN.charCodeAt(i)] : null;
}

// Keystrokes DOS has not been given yet, each the codes of its keys
// (pressed in order, let go in reverse) and what it types: a character,
// a key's name or null (see keyed).
const queue = [];
let ci = null;
let reading = false; // the shell reads the keyboard: keys go to DOS
let first = true; // the shell has not read the keyboard yet
let written = 0; // stdout messages so far
let writtenAt = 0;
let stamp = 0; // the time of the last key event, on the emulator's clock

export function press(codes, key = null) {
  note("untyped", null);
  queue.push({ codes, key });
  if (first) note("waiting", `Typed ahead: ${queue.length} key${queue.length > 1 ? "s" : ""} ` +
                             "wait until DOS reads the keyboard.");
  wake();
  feed();
}

const keysOf = (ch) => ch === "\n" ? [ENTER] : ch === "\t" ? [TAB] : usKey(ch);

// text as DOS's US keyboard types it, and the characters it has no key
// for, each once.
export function typeable(text) {
  text = text.replace(/\r\n?/g, "\n").replace(SPACES, " ")
             .replace(SINGLE_QUOTES, "'").replace(DOUBLE_QUOTES, '"');
  const chars = [...text];
  const untyped = [...new Set(chars.filter((ch) => !keysOf(ch)))];
  return { text: chars.filter(keysOf).join(""), untyped };
}

// Names the characters that were not typed, in the status line, until
// the next key.
export function sayUntyped(untyped) {
  if (!untyped.length) return;
  const name = (ch) => {
    const code = "U+" + ch.codePointAt(0).toString(16).toUpperCase().padStart(4, "0");
    return /[\p{L}\p{N}\p{P}\p{S}]/u.test(ch) ? `"${ch}" (${code})` : code;
  };
  note("untyped", `Not typed, as no key of DOS's US keyboard makes it: ` +
                  untyped.map(name).join(", ") + ".");
}

// Types text; quiet, it leaves naming what it could not type to the
// caller.
export function typeText(text, quiet = false) {
  const { text: keys, untyped } = typeable(text);
  for (const ch of keys) press(keysOf(ch), ch === "\n" ? "Enter" : ch === "\t" ? "Tab" : ch);
  if (!quiet) sayUntyped(untyped);
}

// DOS waits at the prompt, and nothing waits here.
export const idle = () => reading && !queue.length;

// Typing starts once DOS has written what comes before the shell's
// first prompt.
export function startTyping(emulator) {
  ci = emulator;
  awaitShell();
}

function send(code, pressed) {
  // The emulator's clock starts with its command interface.
  stamp = Math.max(Date.now() - ci.startedAt, stamp + KEY_MS);
  ci.addKey(code, pressed, stamp);
}

function feed() {
  while (ci && reading && !holding && queue.length) {
    const { codes, key } = queue.shift();
    for (const c of codes) send(c, true);
    for (const c of codes.slice().reverse()) send(c, false);
    keyed(key);
    const last = codes[codes.length - 1];
    if (last === ENTER || last === KP_ENTER) {
      note("restarted", null);
      awaitShell();
    }
  }
}

async function awaitShell() {
  reading = false;
  const sent = written;
  const since = Date.now();
  for (;;) {
    const before = written;
    const program = await ci.getRunningProgram();
    const now = Date.now();
    if (program === "COMMAND" && written >= sent + 2 && written === before) {
      showPrompt();
      break;
    }
    if (now - since >= FREE_MS && now - writtenAt >= FREE_MS) {
      if (program === "COMMAND") showPrompt();
      break;
    }
    await new Promise((resolve) => setTimeout(resolve, POLL_MS));
  }
  reading = true;
  first = false;
  note("waiting", null);
  feed();
  busy();
}

// What DOS wrote, as one console message.
export function wrote(text) {
  written++;
  writtenAt = Date.now();
  heldForBell(text);
}

// The emulator's BIOS sounds the bell for a third of a second of DOS
// time, DOSBox-X's with the keyboard shut out. Its console output reaches the page when DOS
// writes a line, before the line is drawn and the bell in it sounded;
// so once a line with a bell in it comes, keys wait here until the
// next line does, the one DOS writes after the bell. A bell at the
// start of a line was left over from an earlier write and has sounded
// already. A program that beeps and then waits for a key before it
// writes more would wait for good, so the keys go at the latest after
// BELL_HOLD_MS, nine bells' worth.
let holding = null;

function heldForBell(text) {
  clearTimeout(holding);
  holding = text.indexOf("\x07") > 0 ? setTimeout(() => heldForBell(""), BELL_HOLD_MS) : null;
  feed();
}
