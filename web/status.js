// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The status line: what the page does, or the error that stopped it,
// followed by any notes that hold meanwhile (keys that wait, a
// character not typed, the shell started again). An error stays:
// nothing said after it replaces it.
const status = document.getElementById("status");
const keyboard = document.getElementById("keyboard");
export const FOCUS_OUT = "F10"; // gives the keyboard back to the page
let failed = false;
let said = "";
const notes = new Map();

function show(error) {
  status.textContent = [said, ...notes.values()].join(" ");
  status.className = error ? "error" : "";
}

export function say(text, error) {
  if (failed) return;
  said = text;
  if (error) notes.clear();
  show(error);
}

// A note of a kind, said after the status until replaced, or dropped
// when text is empty.
export function note(kind, text) {
  if (text) notes.set(kind, text);
  else if (!notes.delete(kind)) return;
  if (!failed && status.className !== "error") show(false);
}

export function fail(text) {
  console.error(text);
  say(text + " Reload the page to start again.", true);
  failed = true;
}

window.addEventListener("error", (e) => fail("Error: " + e.message + "."));
window.addEventListener("unhandledrejection", (e) =>
  fail("Error: " + ((e.reason && e.reason.message) || e.reason) + "."));

// A session that runs: resting, or who has the keyboard.
export function showRunning(resting) {
  if (resting) say("Resting while idle: the next key, tap or paste wakes DOS.");
  else if (document.activeElement === keyboard)
    say("Running: the DOS screen has the keyboard" +
        (matchMedia("(pointer: coarse)").matches ? "." : ` (${FOCUS_OUT} gives it back).`));
  else say("Running: tap or click the screen to type.");
}
