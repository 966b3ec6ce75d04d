// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// Keys typed on the page, as keystrokes for DOS. A printable key sends
// what it says (event.key), AltGr's characters and the keypad's digits
// among them; the named keys and the Ctrl and Alt combinations go by
// the key's place, a letter by the letter it makes. A tap on the DOS
// screen lands in the textarea laid unseen over it, which raises a
// phone's keyboard; its text comes as input events, and an input
// method's as a composition.
import { FOCUS_OUT } from "./status.js";
import { ALT, BACKSPACE, CTRL, ENTER, KP_ENTER, SHIFT, TAB, press, sayUntyped, typeText,
         typeable } from "./typing.js";

const keyboard = document.getElementById("keyboard");

// The keys that go by KeyboardEvent.code (or by key, where a virtual
// keyboard leaves code empty), and the places that Ctrl and Alt
// combinations take when they make no letter: the emulator's key codes.
const NAMED = {
  Escape: 256, Enter: ENTER, Tab: TAB, Backspace: BACKSPACE, Insert: 260,
  Delete: 261, ArrowRight: 262, ArrowLeft: 263, ArrowDown: 264, ArrowUp: 265,
  PageUp: 266, PageDown: 267, Home: 268, End: 269, NumpadDecimal: 330,
  NumpadDivide: 331, NumpadMultiply: 332, NumpadSubtract: 333, NumpadAdd: 334,
  NumpadEnter: KP_ENTER,
};
for (let i = 1; i <= 12; i++) NAMED["F" + i] = 289 + i;
for (let i = 0; i <= 9; i++) NAMED["Numpad" + i] = 320 + i;
const PLACES = {
  Space: 32, Backquote: 96, Minus: 45, Equal: 61, BracketLeft: 91,
  BracketRight: 93, Backslash: 92, Semicolon: 59, Quote: 39, Comma: 44,
  Period: 46, Slash: 47,
};
for (let i = 0; i < 26; i++) PLACES["Key" + String.fromCharCode(65 + i)] = 65 + i;
for (let i = 0; i <= 9; i++) PLACES["Digit" + i] = 48 + i;

function onKeyDown(event) {
  if (event.isComposing || event.keyCode === 229 || event.metaKey) return;
  const { key, code, ctrlKey: ctrl, altKey: alt, shiftKey: shift } = event;
  if (code === FOCUS_OUT || (!code && key === FOCUS_OUT)) {
    event.preventDefault();
    keyboard.blur();
    return;
  }
  // Left alone, these paste: the paste event types the text.
  if ((ctrl && !alt && key.toLowerCase() === "v") ||
      (shift && (code === "Insert" || key === "Insert")))
    return;
  const altGr = event.getModifierState("AltGraph") || (ctrl && alt);
  const mods = [ctrl && CTRL, alt && ALT, shift && SHIFT].filter(Boolean);
  // The keypad's digits go by what they say: DOS's Num Lock is its own.
  const digit = /^Numpad(\d|Decimal)$/.test(code) && [...key].length === 1;
  const named = digit ? undefined : code ? NAMED[code] : NAMED[key];
  if (named !== undefined) {
    event.preventDefault();
    press([...mods, named], mods.length ? null : code || key);
  } else if ([...key].length === 1 && (altGr || !(ctrl || alt))) {
    event.preventDefault();
    typeText(key);
  } else if (ctrl || alt) {
    const place = /^[a-z]$/i.test(key) ? key.toUpperCase().charCodeAt(0) : PLACES[code];
    if (place === undefined) return;
    event.preventDefault();
    press([...mods, place]);
  }
}

// A virtual keyboard or an input method sends text, not keys: it comes
// as beforeinput, or as text left in the textarea once composed.
function onBeforeInput(event) {
  if (event.isComposing) return;
  const type = event.inputType;
  if (type === "insertLineBreak" || type === "insertParagraph") {
    event.preventDefault();
    press([ENTER], "Enter");
  } else if (type === "deleteContentBackward") {
    event.preventDefault();
    press([BACKSPACE], "Backspace");
  } else if (type === "insertText" && event.data) {
    event.preventDefault();
    typeText(event.data);
  }
}

// A key by its name (KeyboardEvent.code), after "Control " for Ctrl
// with it: the key row's buttons.
export function pressKey(name) {
  const [, ctrl, key] = /^(Control )?(\w+)$/.exec(name);
  if (ctrl) press([CTRL, PLACES[key]]);
  else press([NAMED[key]], key);
}

// An input method's composition is typed as it is composed: each update
// types what it adds, after a Backspace for each character it takes
// back, so the committed word is typed once, whole.
let composed = null; // what the composition being made has typed so far

function compose(text) {
  const want = typeable(text).text;
  let same = 0;
  while (same < composed.length && same < want.length && composed[same] === want[same]) same++;
  for (let i = composed.length; i > same; i--) press([BACKSPACE], "Backspace");
  typeText(want.slice(same), true);
  composed = want;
}

function onComposing(event) {
  if (!event.isComposing || composed === null) return;
  compose(event.data ?? keyboard.value);
}

function onCompositionEnd(event) {
  if (composed === null) return;
  const text = event.data ?? keyboard.value;
  compose(text);
  composed = null;
  keyboard.value = "";
  sayUntyped(typeable(text).untyped);
}

// Text left in the textarea: a paste the page could not read, or a
// virtual keyboard's that came without beforeinput.
function typeLeft(event) {
  if (event.isComposing || composed !== null) return;
  const text = keyboard.value;
  keyboard.value = "";
  typeText(text);
}

export function listenForKeys() {
  keyboard.addEventListener("keydown", onKeyDown);
  keyboard.addEventListener("beforeinput", onBeforeInput);
  keyboard.addEventListener("compositionstart", () => { composed = ""; });
  keyboard.addEventListener("input", onComposing);
  keyboard.addEventListener("input", typeLeft);
  keyboard.addEventListener("compositionend", onCompositionEnd);
  // A paste whose text the page cannot read goes into the textarea,
  // and is typed from there.
  keyboard.addEventListener("paste", (event) => {
    const text = event.clipboardData && event.clipboardData.getData("text");
    if (!text) return;
    event.preventDefault();
    typeText(text);
  });
  // What was typed before the page's scripts ran.
  typeLeft({});
}
