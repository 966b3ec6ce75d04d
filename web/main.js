// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The page's DOSBox session: loads the emulator from this folder,
// starts it with PELTRAX.COM, NWSIM.COM and dosbox.conf, draws its
// screen on the canvas, types into DOS what is typed, tapped or pasted
// on the page and copies what DOS writes into the transcript. The build
// makes these modules one classic script, which a browser also runs
// from a file:// address, where the page cannot load its files: there
// it says what to do instead.
import { listenForSound, ring } from "./bell.js";
import { listenForFullScreen } from "./fullscreen.js";
import { listenForKeyRow, typingButton } from "./keyrow.js";
import { listenForKeys } from "./keys.js";
import { startEmulator } from "./load.js";
import { busy, startResting } from "./rest.js";
import { drawScreen } from "./screen.js";
import { fail, say } from "./status.js";
import { copyText } from "./transcript.js";
import { idle, startTyping, typeText, wrote } from "./typing.js";

// The conf's list of commands to try, as buttons that type them; returns
// the commands.
function listCommands(conf) {
  const list = document.getElementById("try");
  const lines = conf.split(/\r?\n/);
  const commands = [];
  for (const line of lines.slice(lines.indexOf("echo Try:") + 1)) {
    const m = /^echo {3}(.+)$/.exec(line);
    if (!m) break;
    const button = document.createElement("button");
    button.textContent = m[1];
    typingButton(button, () => typeText(m[1] + "\n"));
    commands.push(m[1]);
    const item = document.createElement("li");
    item.append(button);
    list.append(item);
  }
  return commands;
}

// The site's service worker keeps its files for the next visit, where
// the browser allows one; the page works the same without it. It starts
// once the emulator has, and fills its cache from what the browser has
// just loaded.
function keepSite() {
  if (navigator.serviceWorker) navigator.serviceWorker.register("sw.js").catch(() => {});
}

async function start() {
  // Keys typed or pasted while the emulator loads wait for DOS.
  listenForKeys();
  listenForKeyRow();
  listenForFullScreen();
  const started = await startEmulator();
  if (!started) return;
  const { ci, conf } = started;
  keepSite();
  // Typing starts once the autoexec has listed the commands to try,
  // after which the shell starts.
  const last = listCommands(conf).at(-1);
  let typing = false;
  ci.events().onMessage((type, text) => {
    if (type === "error" && !/^\[LOG_\w+\]/.test(text)) fail(`DOSBox: ${text}.`);
  });
  ci.events().onExit(() => say("DOS has ended: reload the page to start it again."));
  ci.events().onStdout((text) => {
    wrote(text);
    busy();
    for (const _ of text.matchAll(/\x07/g)) ring();
    copyText(text);
    if (!typing && (!last || text.includes(last))) {
      typing = true;
      performance.mark("usage"); // for whoever measures the load
      startTyping(ci);
    }
  });
  drawScreen(ci);
  listenForSound();
  startResting(ci, idle);
}

if (location.protocol === "file:")
  say("This page cannot run from a file: serve its folder with any static web server, " +
      "e.g. python3 -m http.server in that folder, then open http://localhost:8000/", true);
else start().catch((err) => say("DOSBox did not start: " + (err.message || err), true));
