// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The page's DOSBox session: loads the emulator from this folder,
// starts it with PELTRAX.COM, NWSIM.COM and dosbox.conf, draws its
// screen on the canvas, types into DOS what is typed, tapped or pasted
// on the page and copies what DOS writes into the transcript. This
// module hands each part the page's elements and the emulator it needs;
// no module looks anything up or listens to anything until then. The
// build makes these modules one classic script.
import { listenForSound, ring } from "./bell.js";
import { listenForFullScreen } from "./fullscreen.js";
import { listenForKeyRow } from "./keyrow.js";
import { listenForKeys } from "./keys.js";
import { startEmulator } from "./load.js";
import { lineWritten } from "./promptline.js";
import { busy, showState, startResting, wake } from "./rest.js";
import { drawScreen } from "./screen.js";
import { awaitFirstShell, blinked, counting, idle, pressed, watchShell,
         wroteLine } from "./shell.js";
import { fail, say, showStatus } from "./status.js";
import { copyLine, lineSplitter, startTranscript } from "./transcript.js";
import { listTries } from "./try.js";
import { onPress, typing } from "./typing.js";

// The site's service worker keeps its files for the next visit, where
// the browser allows one; the page works the same without it. It starts
// once the emulator has, and fills its cache from what the browser has
// just loaded.
function keepSite() {
  if (navigator.serviceWorker) navigator.serviceWorker.register("sw.js").catch(() => {});
}

async function start(page) {
  const { keyboard } = page;
  // Keys typed, tapped or pasted while the emulator loads wait for DOS.
  onPress((count) => {
    pressed(count);
    wake();
  });
  // F10 leaves the DOS screen for what follows it: the Try list.
  listenForKeys(keyboard, () => page.tryHeading.focus());
  listenForKeyRow(page.keyrow, keyboard);
  listenForFullScreen(page.machine, page.full, page.leave, keyboard);
  listTries(page.try, keyboard);
  startTranscript(page.transcript, page.written, page.prompt, keyboard);
  listenForSound(page.dos, page.sound);
  const started = await startEmulator();
  if (!started) return;
  const { ci } = started;
  keepSite();
  ci.events().onMessage((type, text) => {
    if (type === "error" && !/^\[LOG_\w+\]/.test(text)) fail(`DOSBox: ${text}.`);
  });
  ci.events().onExit(() => say("DOS has ended: reload the page to start it again."));
  const lines = lineSplitter();
  ci.events().onStdout((text) => {
    for (const line of lines(text)) {
      const echo = lineWritten(line);
      copyLine(line);
      wroteLine(line, echo);
    }
    busy();
  });
  drawScreen(ci, page.screen, { counting, blinked });
  watchShell(ci, {
    bell: ring,
    onReady: () => {
      performance.mark("usage"); // for whoever measures the load
      showState(true); // resting, in a tab that loaded hidden
    },
  });
  awaitFirstShell();
  startResting(ci, keyboard, () => idle() && !typing());
}

// The page's elements, by the names the parts take them by.
const page = {};
for (const id of ["status", "said", "again", "keyboard", "keyrow", "machine", "full", "leave",
                  "try", "try-heading", "transcript", "written", "prompt", "dos", "sound",
                  "screen"])
  page[id.replace(/-(\w)/g, (_, c) => c.toUpperCase())] = document.getElementById(id);
showStatus(page.status, page.said, page.keyboard, page.again);
// From a file: address the page cannot load its files: index.html's
// guard says what to do instead.
if (location.protocol !== "file:")
  start(page).catch((err) => say("DOSBox did not start: " + (err.message || err), true));
