// The page's DOSBox-X session: loads the emulator from this folder,
// starts it with PELTRAX.COM, NWSIM.COM and dosbox.conf, draws its
// screen on the canvas, types into DOS what is typed, tapped or pasted
// on the page and copies what DOS writes into the transcript.
"use strict";

// Every file the page loads, relative to the page, as a static host
// serves them from its folder.
const EMULATOR_DIR = "emulators/";
const EMULATOR_FILES = ["emulators.js", "wdosbox-x.js", "wdosbox-x.wasm"];
const DOS_FILES = ["PELTRAX.COM", "NWSIM.COM"];
const CONF = "dosbox.conf";

const REST_MS = 5000; // at the prompt this long without input or output, DOS rests
const FREE_MS = 3000; // a program silent this long may be waiting for keys
const BELL_HOLD_MS = 3000; // see holdForBell
const KEY_MS = 2; // between key events, at least
const POLL_MS = 10; // between questions to the emulator while a command runs

const status = document.getElementById("status");
const dos = document.getElementById("dos");
const screen = document.getElementById("screen");
const keyboard = document.getElementById("keyboard");
const transcript = document.getElementById("transcript");
const sound = document.getElementById("sound");

let ci = null; // the emulator, once started
let failed = false; // an error shows, and stays

function say(text, error) {
  if (failed) return;
  status.textContent = text;
  status.className = error ? "error" : "";
}

function fail(text) {
  console.error(text);
  say(text + " Reload the page to start again.", true);
  failed = true;
}

window.addEventListener("error", (e) => fail("Error: " + e.message + "."));
window.addEventListener("unhandledrejection", (e) =>
  fail("Error: " + ((e.reason && e.reason.message) || e.reason) + "."));

// The emulator's key codes (GLFW's). A key that makes a character on a
// US keyboard has that character, unshifted (letters as capitals), for
// its code.
const SHIFT = 340, CTRL = 341, ALT = 342;
const ENTER = 257, TAB = 258, BACKSPACE = 259, KP_ENTER = 335;
const US_PLAIN = " `1234567890-=[]\\;',./";
const US_SHIFTED = " ~!@#$%^&*()_+{}|:\"<>?";
const FOCUS_OUT = "F10"; // gives the keyboard back to the page

// The keys that go by KeyboardEvent.code (or by key, where a virtual
// keyboard leaves code empty), and the places that Ctrl and Alt
// combinations take when they make no letter.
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

// The US key that makes ch, with Shift where it needs it; null for a
// character that no US key makes.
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

function press(codes) {
  queue.push(codes);
  wake();
  feed();
}

function typeText(text) {
  for (const ch of text.replace(/\r\n?/g, "\n")) {
    const codes = ch === "\n" ? [ENTER] : ch === "\t" ? [TAB] : usKey(ch);
    if (codes) press(codes);
  }
}

// A printable key sends what it says (event.key), AltGr's characters
// and the keypad's digits among them; the named keys and the Ctrl and
// Alt combinations go by the key's place, a letter by the letter it
// makes.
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
    press([...mods, named]);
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
    press([ENTER]);
  } else if (type === "deleteContentBackward") {
    event.preventDefault();
    press([BACKSPACE]);
  } else if (type === "insertText" && event.data) {
    event.preventDefault();
    typeText(event.data);
  }
}

function typeComposed(event) {
  if (event.isComposing) return;
  const text = keyboard.value;
  keyboard.value = "";
  typeText(text);
}

function listen() {
  keyboard.addEventListener("keydown", onKeyDown);
  keyboard.addEventListener("beforeinput", onBeforeInput);
  keyboard.addEventListener("input", typeComposed);
  keyboard.addEventListener("compositionend", typeComposed);
  // A paste whose text the page cannot read goes into the textarea,
  // and is typed from there.
  keyboard.addEventListener("paste", (event) => {
    const text = event.clipboardData && event.clipboardData.getData("text");
    if (!text) return;
    event.preventDefault();
    typeText(text);
  });
  keyboard.addEventListener("pointerdown", wake);
  keyboard.addEventListener("focus", show);
  keyboard.addEventListener("blur", show);
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) rest();
    else wake();
  });
}

// DOS takes typed-ahead keys as a PC would, but DOSBox-X drops those it
// holds, or gets, while it sounds the bell, and those beyond what its
// keyboard buffer holds when they come faster than DOS reads them. So
// every key event is stamped at least KEY_MS after the one before (the
// emulator hands them to DOS at their times), and keys wait here from
// an Enter until the shell reads the keyboard again: until DOS has
// written the line's end and more (the shell ends every command with a
// line end), and then the emulator answers that the shell runs, with
// nothing written meanwhile. A program that has written nothing for
// FREE_MS may be waiting for keys, and gets them.
let reading = false; // the shell reads the keyboard: keys go to DOS
let written = 0; // stdout messages so far
let writtenAt = 0;
let stamp = 0; // the time of the last key event, on the emulator's clock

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

function holdForBell(text) {
  clearTimeout(holding);
  holding = text.indexOf("\x07") > 0 ? setTimeout(() => holdForBell(""), BELL_HOLD_MS) : null;
  feed();
}

// Resting: the emulator pauses while the page is hidden, and after
// REST_MS at the prompt with nothing typed or written; the next key,
// tap or paste wakes it.
let resting = false;
let restTimer = null;

function busy() {
  clearTimeout(restTimer);
  restTimer = setTimeout(() => {
    if (reading && !queue.length) rest();
    else busy();
  }, REST_MS);
}

function rest() {
  if (!ci || resting) return;
  ci.pause();
  resting = true;
  show();
}

function wake() {
  if (!ci) return;
  if (resting) {
    resting = false;
    ci.resume();
    show();
  }
  busy();
}

function show() {
  if (!ci) return;
  if (resting) say("Resting while idle: the next key, tap or paste wakes DOS.");
  else if (document.activeElement === keyboard)
    say(`Running: the DOS screen has the keyboard (${FOCUS_OUT} gives it back).`);
  else say("Running: tap or click the screen to type.");
}

// The bell: the screen flashes, and a short beep sounds once the page
// may play sound (after a click, tap or key), unless switched off.
let audio = null;
let bells = 0;

function ring() {
  dos.classList.remove("bell");
  void dos.offsetWidth; // starts the flash again
  dos.classList.add("bell");
  dos.dataset.bells = ++bells;
  if (!audio || sound.getAttribute("aria-pressed") !== "true") return;
  const tone = audio.createOscillator();
  const gain = audio.createGain();
  tone.type = "square";
  tone.frequency.value = 904; // the PC's bell
  gain.gain.value = 0.05;
  tone.connect(gain).connect(audio.destination);
  tone.start();
  tone.stop(audio.currentTime + 0.15);
}

function allowSound() {
  if (!audio && window.AudioContext) audio = new AudioContext();
  if (audio && audio.state === "suspended") audio.resume();
}

function listenForSound() {
  for (const type of ["pointerdown", "keydown"])
    document.addEventListener(type, allowSound, { capture: true });
  dos.addEventListener("animationend", () => dos.classList.remove("bell"));
  sound.addEventListener("click", () => {
    const on = sound.getAttribute("aria-pressed") !== "true";
    sound.setAttribute("aria-pressed", on);
    sound.textContent = "Bell sound: " + (on ? "on" : "off");
  });
}

// Frames come as RGB or RGBA bytes at the size of the last
// onFrameSize; the canvas keeps that size and CSS scales it at 4:3.
function drawScreen() {
  const context = screen.getContext("2d");
  let image = null;
  ci.events().onFrameSize((width, height) => {
    screen.width = width;
    screen.height = height;
    image = context.createImageData(width, height);
  });
  ci.events().onFrame((rgb, rgba) => {
    if (!image) return;
    const pixels = image.data;
    if (rgba) {
      pixels.set(rgba.subarray(0, pixels.length));
    } else if (rgb) {
      for (let i = 0, j = 0; i < pixels.length; i += 4, j += 3) {
        pixels[i] = rgb[j];
        pixels[i + 1] = rgb[j + 1];
        pixels[i + 2] = rgb[j + 2];
        pixels[i + 3] = 255;
      }
    }
    context.putImageData(image, 0, 0);
  });
}

// A line as the screen shows it once written: DOS erases a character
// with Backspace, blank, Backspace; a tab goes to the next eighth
// column; the terminal escapes DOSBox-X adds (it clears the screen
// first) and other control characters leave no mark.
function asShown(line) {
  const cells = [];
  let col = 0;
  line = line.replace(/\x1b\[[0-9;?]*[A-Za-z]/g, "");
  for (let i = 0; i < line.length; i++) {
    const c = line[i];
    if (line.startsWith("\b \b", i)) {
      i += 2;
      if (col > 0 && --col === cells.length - 1) cells.pop();
      else if (col >= 0) cells[col] = " ";
    } else if (c === "\b") col = Math.max(0, col - 1);
    else if (c === "\r") col = 0;
    else if (c === "\t") col = (col & ~7) + 8;
    else if (c >= " " && c !== "\x7f") cells[col++] = c;
  }
  return Array.from(cells, (c) => c || " ").join("");
}

// DOS's console output, line by line, as DOS took it; the copy follows
// its newest line unless scrolled up.
let partial = "";

function copyText() {
  ci.events().onStdout((text) => {
    written++;
    writtenAt = Date.now();
    busy();
    holdForBell(text);
    for (const _ of text.matchAll(/\x07/g)) ring();
    partial += text;
    const end = partial.lastIndexOf("\n");
    if (end < 0) return;
    const lines = partial.slice(0, end).split("\n");
    partial = partial.slice(end + 1);
    const follow = transcript.scrollTop + transcript.clientHeight >= transcript.scrollHeight - 4;
    transcript.append(lines.map(asShown).join("\n") + "\n");
    if (follow) transcript.scrollTop = transcript.scrollHeight;
  });
}

// The conf's list of commands to try, as buttons that type them.
function listCommands(conf) {
  const list = document.getElementById("try");
  const lines = conf.split(/\r?\n/);
  for (const line of lines.slice(lines.indexOf("echo Try:") + 1)) {
    const m = /^echo {3}(.+)$/.exec(line);
    if (!m) break;
    const button = document.createElement("button");
    button.textContent = m[1];
    button.addEventListener("click", () => typeText(m[1] + "\n"));
    const item = document.createElement("li");
    item.append(button);
    list.append(item);
  }
}

// The files that the server says it has not (404, 410); a HEAD it
// refuses (405, 501) or cannot answer tells nothing.
async function missing(names) {
  const answers = await Promise.all(names.map((name) =>
    fetch(name, { method: "HEAD" }).then((r) => r.status === 404 || r.status === 410,
                                        () => false)));
  return names.filter((name, i) => answers[i]);
}

// The emulator's loader fetches its files with XMLHttpRequest and says
// nothing of their progress, so the page listens to those requests
// while it loads.
function showDownloads() {
  const progress = new Map();
  const open = XMLHttpRequest.prototype.open;
  XMLHttpRequest.prototype.open = function (method, url) {
    this.addEventListener("progress", (e) => {
      progress.set(url, [e.loaded, e.lengthComputable ? e.total : 0]);
      let loaded = 0, total = 0;
      for (const [l, t] of progress.values()) {
        loaded += l;
        total += t;
      }
      const mb = (n) => (n / 1e6).toFixed(1);
      say(total >= loaded && total > 0
        ? `Loading DOSBox-X: ${mb(loaded)} of ${mb(total)} MB (${Math.floor(100 * loaded / total)}%)`
        : `Loading DOSBox-X: ${mb(loaded)} MB`);
    });
    return open.apply(this, arguments);
  };
  return () => { XMLHttpRequest.prototype.open = open; };
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(src));
    document.head.append(script);
  });
}

async function fetchBytes(name) {
  const answer = await fetch(name);
  if (!answer.ok) throw new Error(`${name}: ${answer.status} ${answer.statusText}`);
  return new Uint8Array(await answer.arrayBuffer());
}

async function start() {
  if (location.protocol === "file:") {
    say("This page cannot load its files from a file:// address: open it " +
        "through a web server, e.g. scripts/web", true);
    return;
  }
  const lost = await missing([...EMULATOR_FILES.map((f) => EMULATOR_DIR + f),
                              ...DOS_FILES, CONF]);
  if (lost.length) {
    say("Missing from the site: " + lost.join(", "), true);
    return;
  }
  await loadScript(EMULATOR_DIR + "emulators.js");
  const files = await Promise.all(DOS_FILES.map(async (name) =>
    ({ path: "c/" + name, contents: await fetchBytes(name) })));
  const conf = new TextDecoder().decode(await fetchBytes(CONF));
  listCommands(conf);
  // Its own folder, or the package would look for its files elsewhere.
  emulators.pathPrefix = new URL(EMULATOR_DIR, location.href).href;
  const loaded = showDownloads();
  try {
    ci = await emulators.dosboxXWorker(
      [...files, { dosboxConf: conf, jsdosConf: { version: "8" } }]);
  } finally {
    loaded();
  }
  ci.events().onMessage((type, text) => {
    if (type === "error") fail(`DOSBox-X: ${text}.`);
  });
  ci.events().onExit(() => say("DOS has ended: reload the page to start it again."));
  drawScreen();
  copyText();
  listen();
  listenForSound();
  show();
  awaitShell();
}

start().catch((err) => say("DOSBox-X did not start: " + (err.message || err), true));
