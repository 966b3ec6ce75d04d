// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The typing queue: keystrokes ({ codes, dos }, see keycodes.js) wait
// here until DOS can take them, as a PC's type-ahead buffer would. Which
// may go, and when, the shell's watcher decides (shell.js): for the
// keystroke at the head of the queue it answers SEND, DROP (the line is
// full), WAIT (DOS cannot take it yet: feed() is called again when it
// can) or the keystrokes to type in its place. Each key event is
// stamped at least KEY_MS after the one before: the emulator hands them
// to DOS as far apart as their stamps are. Keys typed before the
// emulator runs wait too.
export const SEND = "send", DROP = "drop", WAIT = "wait";
const KEY_MS = 2; // between key events, at least
// How long an event handed to the emulator may wait there after its
// stamp, the emulator's own frame of 16 ms and a slow worker's lag.
const HANDED_MS = 1000;

const queue = [];
let ci = null;
let stamp = 0; // the time of the last key event, on the emulator's clock
let decide = () => WAIT;
let sent = () => {};
let pressed = () => {};
let held = 0; // jobs the keys wait for (the page writing DOS's files)

// Typing starts: decide(keystroke) says what to do with the head of the
// queue, sent(keystroke, at) is told of each keystroke handed to the
// emulator and the time (Date.now()'s) that DOS gets it at the earliest.
export function startTyping(emulator, how) {
  ci = emulator;
  stamp = 0;
  ({ decide, sent } = how);
  feed();
}

// pressed(count, strokes) hears of each key, text or paste queued: its
// keystrokes, and the count of those waiting.
export function onPress(fn) {
  pressed = fn;
}

// Queues the keystrokes of a key, or of a text.
export function press(...strokes) {
  queue.push(...strokes);
  pressed(queue.length, strokes);
  feed();
}

export const waiting = () => queue.length;

// The keys wait until job (a promise) has ended, so that DOS reads none
// before it: the files the page puts on C:.
export async function holdKeys(job) {
  held++;
  try {
    return await job;
  } finally {
    held--;
    feed();
  }
}

// When the last key event handed to the emulator is due (Date.now()'s time).
export const dueAt = () => (ci ? ci.startedAt + stamp : 0);

// Keys wait: in the queue, or handed to the emulator and not yet due.
export const typing = () => queue.length > 0 ||
  (ci !== null && Date.now() - ci.startedAt < stamp + HANDED_MS);

export function feed() {
  while (ci && !held && queue.length) {
    const verdict = decide(queue[0]);
    if (verdict === WAIT) return;
    const stroke = queue.shift();
    if (Array.isArray(verdict)) queue.unshift(...verdict);
    else if (verdict === SEND) {
      for (const c of stroke.codes) event(c, true);
      for (const c of stroke.codes.slice().reverse()) event(c, false);
      sent(stroke, ci.startedAt + stamp);
    }
  }
}

function event(code, pressed) {
  // The emulator's clock starts with its command interface.
  stamp = Math.max(Date.now() - ci.startedAt, stamp + KEY_MS);
  ci.addKey(code, pressed, stamp);
}
