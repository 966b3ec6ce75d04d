// The page's DOSBox-X session: loads the emulator from this folder,
// starts it with PELTRAX.COM, NWSIM.COM and dosbox.conf, draws its
// screen on the canvas, sends it the keys typed there and copies what
// DOS writes into the transcript.
"use strict";

// Every file the page loads, relative to the page, as a static host
// serves them from its folder.
const EMULATOR_DIR = "emulators/";
const EMULATOR_FILES = ["emulators.js", "wdosbox-x.js", "wdosbox-x.wasm"];
const DOS_FILES = ["PELTRAX.COM", "NWSIM.COM"];
const CONF = "dosbox.conf";

const status = document.getElementById("status");
const screen = document.getElementById("screen");
const transcript = document.getElementById("transcript");

function say(text, error) {
  status.textContent = text;
  status.className = error ? "error" : "";
}

// The emulator's key codes (GLFW's) by KeyboardEvent.code, that is by
// the key's place on the keyboard: DOS keeps its own US layout, Shift
// included, so "?" and ":" arrive as typed.
const KEYS = {
  Space: 32, Quote: 39, Comma: 44, Minus: 45, Period: 46, Slash: 47,
  Semicolon: 59, Equal: 61, BracketLeft: 91, Backslash: 92,
  BracketRight: 93, Backquote: 96, Escape: 256, Enter: 257, Tab: 258,
  Backspace: 259, Insert: 260, Delete: 261, ArrowRight: 262,
  ArrowLeft: 263, ArrowDown: 264, ArrowUp: 265, PageUp: 266,
  PageDown: 267, Home: 268, End: 269, CapsLock: 280, NumpadEnter: 335,
  ShiftLeft: 340, ControlLeft: 341, AltLeft: 342, ShiftRight: 344,
  ControlRight: 345, AltRight: 346,
};
for (let i = 0; i < 26; i++) KEYS["Key" + String.fromCharCode(65 + i)] = 65 + i;
for (let i = 0; i < 10; i++) KEYS["Digit" + i] = 48 + i;
for (let i = 1; i <= 12; i++) KEYS["F" + i] = 289 + i;

// DOSBox-X sounds the bell for a third of a second of DOS time with
// the keyboard shut out, and drops the keys that come meanwhile. Its
// console output reaches the page when DOS writes a line, before the
// line is drawn and the bell in it sounded; so once a line with a bell
// in it comes, keys wait here until the next line does, the one DOS
// writes after the bell. A bell at the start of a line was left over
// from an earlier write and has sounded already. A program that beeps
// and then waits for a key before it writes more would wait for good,
// so the keys go at the latest after BELL_HOLD_MS, nine bells' worth.
const BELL_HOLD_MS = 3000;
const held = [];
let holding = null;

function sendKey(ci, code, pressed) {
  if (holding) held.push([code, pressed]);
  else ci.sendKeyEvent(code, pressed);
}

function releaseKeys(ci) {
  clearTimeout(holding);
  holding = null;
  for (const [code, pressed] of held.splice(0)) ci.sendKeyEvent(code, pressed);
}

function holdKeysForBell(ci, line) {
  if (holding) releaseKeys(ci);
  if (line.indexOf("\x07") > 0) holding = setTimeout(() => releaseKeys(ci), BELL_HOLD_MS);
}

function listenToKeys(ci) {
  screen.addEventListener("click", () => screen.focus());
  screen.addEventListener("focus", () => say("Running: the DOS screen has the keyboard."));
  // Keys still down when the screen loses the focus never see their
  // key-up here: they are let go then.
  const down = new Set();
  screen.addEventListener("blur", () => {
    for (const code of down) sendKey(ci, code, false);
    down.clear();
    say("Running: click the screen to type.");
  });
  for (const [type, pressed] of [["keydown", true], ["keyup", false]]) {
    screen.addEventListener(type, (event) => {
      const code = KEYS[event.code];
      if (code === undefined) return;
      event.preventDefault();
      if (pressed) down.add(code);
      else down.delete(code);
      sendKey(ci, code, pressed);
    });
  }
}

// Frames come as RGB or RGBA bytes at the size of the last
// onFrameSize; the canvas keeps that size and CSS scales it at 4:3.
function drawScreen(ci) {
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

// DOS's console output, line by line, without the bell and the
// terminal escapes DOSBox-X adds (it clears the screen first).
function copyText(ci) {
  ci.events().onStdout((text) => {
    holdKeysForBell(ci, text);
    transcript.append(text.replace(/\x1b\[[0-9;?]*[A-Za-z]|[\x07\r]/g, ""));
  });
}

async function missing(names) {
  const answers = await Promise.all(names.map((name) =>
    fetch(name, { method: "HEAD" }).then((r) => r.ok, () => false)));
  return names.filter((name, i) => !answers[i]);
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
  // Its own folder, or the package would look for its files elsewhere.
  emulators.pathPrefix = new URL(EMULATOR_DIR, location.href).href;
  const ci = await emulators.dosboxXWorker(
    [...files, { dosboxConf: conf, jsdosConf: { version: "8" } }]);
  drawScreen(ci);
  copyText(ci);
  listenToKeys(ci);
  ci.events().onExit(() => say("DOSBox-X has ended: reload the page to start again."));
  say("Running: click the screen to type.");
}

start().catch((err) => say("DOSBox-X did not start: " + (err.message || err), true));
