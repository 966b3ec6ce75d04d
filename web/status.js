// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The status line: what the page does, or the error that stopped it,
// followed by any notes that hold meanwhile (keys that wait, a
// character not typed, a line cut or refused, the shell or DOS started
// again). An error stays: nothing said after it replaces it. The line
// itself changes quietly (the load's progress, resting and waking); what a visitor
// must hear (an error, DOS ready, a note) also goes to a live region of
// its own, which a screen reader speaks. Where it says to reload the
// page or try again, a button beside it does so (index.html's guard
// makes it reload).
export const FOCUS_OUT = "F10"; // gives the keyboard back to the page
let status = null;
let spoken = null;
let keyboard = null;
let again = null;
let failed = false;
let said = "";
const notes = new Map();
const QUIET_NOTES = new Set(["waiting", "stalled"]);

function show(error) {
  if (!status) return;
  status.textContent = [said, ...notes.values()].join(" ");
  status.className = error ? "error" : "";
  if (again) again.hidden = !/reload the page|try again/i.test(status.textContent);
}

let toSay = []; // what the live region says at the next frame

function speak(text) {
  if (!spoken) return;
  // The same words again are words again: the region is emptied first;
  // all said before the next frame is said together.
  if (!toSay.length) {
    spoken.textContent = "";
    requestAnimationFrame(() => {
      spoken.textContent = toSay.join(" ");
      toSay = [];
    });
  }
  toSay.push(text);
}

export function say(text, error = false, aloud = error) {
  if (failed) return;
  said = text;
  if (error) notes.clear();
  show(error);
  if (aloud) speak(text);
}

// A note of a kind, said after the status until replaced, or dropped
// when text is empty.
export function note(kind, text) {
  if (text) notes.set(kind, text);
  else if (!notes.delete(kind)) return;
  if (failed || (status && status.className === "error")) return;
  show(false);
  if (text && !QUIET_NOTES.has(kind)) speak(text);
}

export function fail(text) {
  console.error(text);
  say(text + " Reload the page to start again.", true);
  failed = true;
}

let trapped = null;

// trap(message) hears of each error of the emulator's worker (whose
// script has a blob: address; Firefox names the page's) or of its
// WebAssembly (a RuntimeError: "unreachable"): DOS has trapped.
export function onTrap(trap) {
  trapped = trap;
}

// The status line, the live region that speaks, the DOS screen's
// keyboard and the button that tries again; errors of the page's
// scripts are said as they happen.
export function showStatus(line, region, screenKeyboard, tryAgain) {
  status = line;
  spoken = region;
  keyboard = screenKeyboard;
  again = tryAgain;
  window.addEventListener("error", (e) => {
    if (trapped && (/^blob:/.test(e.filename || "") || /\bRuntimeError\b/.test(e.message))) {
      e.preventDefault();
      trapped(e.message);
    } else fail("Error: " + e.message + ".");
  });
  window.addEventListener("unhandledrejection", (e) =>
    fail("Error: " + ((e.reason && e.reason.message) || e.reason) + "."));
}

// A session that runs: resting, or who has the keyboard; aloud, said
// to a screen reader too.
export function showRunning(resting, aloud = false) {
  if (resting) say("Resting while idle: the next key, tap or paste wakes DOS.");
  else if (document.activeElement === keyboard)
    say("Running: the DOS screen has the keyboard" +
        (matchMedia("(pointer: coarse)").matches ? "." : ` (${FOCUS_OUT} gives it back).`),
        false, aloud);
  else say("Running: tap or click the screen to type.", false, aloud);
}
