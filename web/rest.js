// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// Resting: the emulator spins a core even at the prompt (its worker
// sleeps by messages to the page and back), so it pauses while the page
// is hidden (at once, a page that loads hidden too), and REST_MS after
// the screen last changed, at the prompt with nothing typed, waiting to
// be typed or written; the next key, tap or paste wakes it.
import { showRunning } from "./status.js";

const REST_MS = 1000;

let ci = null;
let idle = () => false; // DOS waits at the prompt with nothing to type
let resting = false;
let restTimer = null;

// keyboard is the DOS screen's; isIdle() says whether DOS waits with
// nothing to do.
export function listenForRest(keyboard, isIdle) {
  idle = isIdle;
  keyboard.addEventListener("pointerdown", wake);
  keyboard.addEventListener("focus", () => showState());
  keyboard.addEventListener("blur", () => showState());
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) rest();
    else wake();
  });
}

// A session of the emulator rests from now on.
export function startResting(emulator) {
  ci = emulator;
  resting = false;
  if (document.hidden) rest();
  else showState();
  busy();
}

// Something happened: the time to rest counts from now.
export function busy() {
  clearTimeout(restTimer);
  restTimer = setTimeout(() => {
    if (idle()) rest();
    else busy();
  }, REST_MS);
}

function rest() {
  if (!ci || resting) return;
  ci.pause();
  resting = true;
  showState();
}

export function wake() {
  if (!ci) return;
  if (resting) {
    resting = false;
    ci.resume();
    showState();
  }
  busy();
}

// The status of a session that runs: resting, or who has the keyboard;
// aloud, said to a screen reader too.
export function showState(aloud = false) {
  showRunning(resting, aloud);
}
