// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// What is typed on the page, as keystrokes for DOS (keycodes.js). A
// printable key sends what it says (event.key), AltGr's characters and
// the keypad's digits among them; the named keys and the Ctrl and Alt
// combinations go by the key's place, a letter by the letter it makes.
// A tap on the DOS screen lands in the textarea laid unseen over it,
// which raises a phone's keyboard; its text comes as input events, and
// an input method's as a composition. Text (a paste, a Try button's
// command) is typed as DOS's US keyboard types it; a character that no
// key of it makes is named in the status line.
import { ALT, CTRL, SHIFT, comboStroke, namedStroke, NAMED, PLACES, typeable } from "./keycodes.js";
import { FOCUS_OUT, note } from "./status.js";
import { press } from "./typing.js";

const untypedSeen = new Set(); // on the line being typed

// The visitor typed a line: the characters not typed on it are no more
// said.
export function forgetUntyped() {
  untypedSeen.clear();
  note("untyped", null);
}

// Names the characters that were not typed, in the status line, until
// the visitor types a line.
function sayUntyped(chars) {
  if (!chars.length) return;
  for (const ch of chars) untypedSeen.add(ch);
  const untyped = [...untypedSeen];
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
  const { strokes, untyped } = typeable(text);
  if (strokes.length) press(...strokes);
  if (!quiet) sayUntyped(untyped);
}

// A key by its name (KeyboardEvent.code), after "Control " for Ctrl
// with it: the key row's buttons.
export function pressKey(name) {
  const [, ctrl, key] = /^(Control )?(\w+)$/.exec(name);
  press(ctrl ? comboStroke([CTRL], PLACES[key]) : namedStroke(key));
}

// Where the page lets the key go to the focus: F10, which leaves the
// DOS screen for the next of the page's controls (focusNext()).
function onKeyDown(event, focusNext) {
  if (event.isComposing || event.keyCode === 229 || event.metaKey) return;
  const { key, code, ctrlKey: ctrl, altKey: alt, shiftKey: shift } = event;
  if (code === FOCUS_OUT || (!code && key === FOCUS_OUT)) {
    event.preventDefault();
    focusNext();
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
  const name = digit ? undefined : code in NAMED ? code : !code && key in NAMED ? key : undefined;
  if (name !== undefined) {
    event.preventDefault();
    press(namedStroke(name, mods));
  } else if ([...key].length === 1 && (altGr || !(ctrl || alt))) {
    event.preventDefault();
    typeText(key);
  } else if (ctrl || alt) {
    const place = /^[a-z]$/i.test(key) ? key.toUpperCase().charCodeAt(0) : PLACES[code];
    if (place === undefined) return;
    event.preventDefault();
    press(comboStroke(mods, place));
  }
}

// A virtual keyboard or an input method sends text, not keys: it comes
// as beforeinput, or as text left in the textarea once composed.
function onBeforeInput(event) {
  if (event.isComposing) return;
  const type = event.inputType;
  if (type === "insertLineBreak" || type === "insertParagraph") {
    event.preventDefault();
    press(namedStroke("Enter"));
  } else if (type === "deleteContentBackward") {
    event.preventDefault();
    press(namedStroke("Backspace"));
  } else if (type === "insertText" && event.data) {
    event.preventDefault();
    typeText(event.data);
  }
}

// Listens on keyboard, the textarea over the DOS screen; F10 calls
// focusNext. Keys typed or pasted while the emulator loads wait for DOS.
export function listenForKeys(keyboard, focusNext) {
  // An input method's composition is typed as it is composed: each
  // update types what it adds, after a Backspace for each character it
  // takes back, so the committed word is typed once, whole.
  let composed = null; // what the composition being made has typed so far
  const compose = (text) => {
    const want = typeable(text).text;
    let same = 0;
    while (same < composed.length && same < want.length && composed[same] === want[same]) same++;
    for (let i = composed.length; i > same; i--) press(namedStroke("Backspace"));
    typeText(want.slice(same), true);
    composed = want;
  };
  // Text left in the textarea: a paste the page could not read, or a
  // virtual keyboard's that came without beforeinput.
  const typeLeft = (event) => {
    if (event.isComposing || composed !== null) return;
    const text = keyboard.value;
    keyboard.value = "";
    typeText(text);
  };
  keyboard.addEventListener("keydown", (event) => onKeyDown(event, focusNext));
  keyboard.addEventListener("beforeinput", onBeforeInput);
  keyboard.addEventListener("compositionstart", () => { composed = ""; });
  keyboard.addEventListener("input", (event) => {
    if (event.isComposing && composed !== null) compose(event.data ?? keyboard.value);
  });
  keyboard.addEventListener("input", typeLeft);
  keyboard.addEventListener("compositionend", (event) => {
    if (composed === null) return;
    const text = event.data ?? keyboard.value;
    compose(text);
    composed = null;
    keyboard.value = "";
    sayUntyped(typeable(text).untyped);
  });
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
