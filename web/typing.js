// The typing queue: keystrokes wait here until DOS can take them, as a
// PC's type-ahead buffer would. DOSBox-X drops keys it holds, or gets,
// while it sounds the bell, and those beyond what its keyboard buffer
// holds when they come faster than DOS reads them. So every key event
// is stamped at least KEY_MS after the one before (the emulator hands
// them to DOS at their times), and keys wait here from an Enter until
// the shell reads the keyboard again: until DOS has written the line's
// end and more (the shell ends every command with a line end), and then
// the emulator answers that the shell runs, with nothing written
// meanwhile. A program that has written nothing for FREE_MS may be
// waiting for keys, and gets them.
import { busy, wake } from "./rest.js";

const FREE_MS = 3000;
const BELL_HOLD_MS = 3000; // see heldForBell
const KEY_MS = 2; // between key events, at least
const POLL_MS = 10; // between questions to the emulator while a command runs

// The emulator's key codes (GLFW's) that the page sends by name.
export const SHIFT = 340, CTRL = 341, ALT = 342;
export const ENTER = 257, TAB = 258, BACKSPACE = 259, KP_ENTER = 335;
const US_PLAIN = " `1234567890-=[]\\;',./";
const US_SHIFTED = " ~!@#$%^&*()_+{}|:\"<>?";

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

// Keystrokes DOS has not been given yet, each the codes of its keys:
// pressed in order, let go in reverse.
const queue = [];
let ci = null;
let reading = false; // the shell reads the keyboard: keys go to DOS
let written = 0; // stdout messages so far
let writtenAt = 0;
let stamp = 0; // the time of the last key event, on the emulator's clock

export function press(codes) {
  queue.push(codes);
  wake();
  feed();
}

export function typeText(text) {
  for (const ch of text.replace(/\r\n?/g, "\n")) {
    const codes = ch === "\n" ? [ENTER] : ch === "\t" ? [TAB] : usKey(ch);
    if (codes) press(codes);
  }
}

// DOS waits at the prompt, and nothing waits here.
export const idle = () => reading && !queue.length;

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
    const codes = queue.shift();
    for (const c of codes) send(c, true);
    for (const c of codes.slice().reverse()) send(c, false);
    const last = codes[codes.length - 1];
    if (last === ENTER || last === KP_ENTER) awaitShell();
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
    if (program === "COMMAND" && written >= sent + 2 && written === before) break;
    if (now - since >= FREE_MS && now - writtenAt >= FREE_MS) break;
    await new Promise((resolve) => setTimeout(resolve, POLL_MS));
  }
  reading = true;
  feed();
  busy();
}

// What DOS wrote, as one console message.
export function wrote(text) {
  written++;
  writtenAt = Date.now();
  heldForBell(text);
}

// DOSBox-X sounds the bell for a third of a second of DOS time with
// the keyboard shut out. Its console output reaches the page when DOS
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
