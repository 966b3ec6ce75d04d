// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The emulator's key codes (GLFW's, which its addKey takes) and DOS's US
// keyboard: the keys that make each character, and what DOS's shell
// reads for each keystroke. A keystroke is { codes, dos }: the codes of
// its keys (pressed in order, let go in reverse) and what the shell
// reads, as its line editor sees it: a character (a one-character
// string, control characters among them), the name of an extended key
// the editor acts on, "" for a key it ignores, or null where the page
// cannot know (the keypad's keys with DOS's own Num Lock).

export const SHIFT = 340, CTRL = 341, ALT = 342;
const ESCAPE = 256, ENTER = 257, TAB = 258, BACKSPACE = 259, KP_ENTER = 335;

// The keys that go by KeyboardEvent.code (or by key, where a virtual
// keyboard leaves code empty), with what the shell reads of each.
const NAMED_KEYS = {
  Escape: [ESCAPE, "\x1b"], Enter: [ENTER, "\r"], Tab: [TAB, "\t"],
  Backspace: [BACKSPACE, "\b"], Insert: [260, ""], Delete: [261, "Delete"],
  ArrowRight: [262, "ArrowRight"], ArrowLeft: [263, "ArrowLeft"],
  ArrowDown: [264, "ArrowDown"], ArrowUp: [265, "ArrowUp"], PageUp: [266, ""],
  PageDown: [267, ""], Home: [268, "Home"], End: [269, "End"],
  NumpadDecimal: [330, null], NumpadDivide: [331, "/"], NumpadMultiply: [332, "*"],
  NumpadSubtract: [333, "-"], NumpadAdd: [334, "+"], NumpadEnter: [KP_ENTER, "\r"],
};
for (let i = 1; i <= 12; i++) NAMED_KEYS["F" + i] = [289 + i, i === 3 ? "F3" : ""];
for (let i = 0; i <= 9; i++) NAMED_KEYS["Numpad" + i] = [320 + i, null];
export const NAMED = Object.fromEntries(Object.entries(NAMED_KEYS).map(([k, [c]]) => [k, c]));

// The places that Ctrl and Alt combinations take when they make no
// letter.
export const PLACES = {
  Space: 32, Backquote: 96, Minus: 45, Equal: 61, BracketLeft: 91,
  BracketRight: 93, Backslash: 92, Semicolon: 59, Quote: 39, Comma: 44,
  Period: 46, Slash: 47,
};
for (let i = 0; i < 26; i++) PLACES["Key" + String.fromCharCode(65 + i)] = 65 + i;
for (let i = 0; i <= 9; i++) PLACES["Digit" + i] = 48 + i;

const US_PLAIN = " `1234567890-=[]\\;',./";
const US_SHIFTED = " ~!@#$%^&*()_+{}|:\"<>?";
// What the US keyboard's Ctrl makes of the keys that make a control
// character; Ctrl with any other key makes nothing the shell reads.
const CONTROL = { 91: "\x1b", 92: "\x1c", 93: "\x1d", 54: "\x1e", 45: "\x1f" };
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

// The keystroke that types ch (a line end as Enter, a tab as Tab), or
// null.
function charStroke(ch) {
  if (ch === "\n") return { codes: [ENTER], dos: "\r" };
  if (ch === "\t") return { codes: [TAB], dos: "\t" };
  const codes = usKey(ch);
  return codes && { codes, dos: ch };
}

// The keystroke of a key by its name (KeyboardEvent.code), with the
// modifiers held (CTRL, ALT, SHIFT). With Shift alone the keys read as
// they do plain, but Tab (Shift+Tab) and the F-keys (other keys, which
// the shell ignores); Ctrl+Backspace makes DEL (127), a character.
export function namedStroke(name, mods = []) {
  const [code, dos] = NAMED_KEYS[name];
  const shifted = mods.length === 1 && mods[0] === SHIFT;
  let read = mods.length ? "" : dos;
  if (shifted) read = name === "Tab" ? "ShiftTab" : /^F\d/.test(name) ? "" : dos;
  if (name === "Backspace" && mods.length === 1 && mods[0] === CTRL) read = "\x7f";
  return { codes: [...mods, code], dos: read };
}

// The keystroke of a Ctrl or Alt combination with the key of code
// place: Ctrl with a letter makes its control character.
export function comboStroke(mods, place) {
  const ctrl = mods.includes(CTRL) && !mods.includes(ALT);
  let dos = "";
  if (ctrl && place >= 65 && place <= 90) dos = String.fromCharCode(place - 64);
  else if (ctrl && CONTROL[place]) dos = CONTROL[place];
  return { codes: [...mods, place], dos };
}

// text as DOS's US keyboard types it: its keystrokes, and the
// characters it has no key for, each once.
export function typeable(text) {
  text = text.replace(/\r\n?/g, "\n").replace(SPACES, " ")
             .replace(SINGLE_QUOTES, "'").replace(DOUBLE_QUOTES, '"');
  const strokes = [];
  const untyped = new Set();
  for (const ch of text) {
    const stroke = charStroke(ch);
    if (stroke) strokes.push(stroke);
    else untyped.add(ch);
  }
  return { strokes, text: strokes.map((s) => (s.dos === "\r" ? "\n" : s.dos)).join(""),
           untyped: [...untyped] };
}
