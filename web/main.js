// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The page's DOSBox session: loads the emulator from this folder,
// starts it with PELTRAX.COM, NWSIM.COM, the rest of drive C: as the
// visitor has it (cdrive.js) and dosbox.conf, draws its screen on the
// canvas, types into DOS what is typed, tapped or pasted on the page and
// copies what the screen shows into the transcript. This module hands
// each part the page's elements and the emulator it needs; no module
// looks anything up or listens to anything until then. DOS that stops
// with an error of the emulator's starts again the same way it started,
// the visitor's files on C: with it. The build makes these modules one
// classic script.
import { listenForSound, ring } from "./bell.js";
import { filesForC, keepC, listNew, manualsOnC, startC, stopC } from "./cdrive.js";
import { listenForDownloads } from "./downloads.js";
import { listenForFiles, showC, showDrive, tell } from "./files.js";
import { FONT_COM, FONT_SIZE, fontRead, useFont } from "./font.js";
import { inFullScreen, listenForFullScreen } from "./fullscreen.js";
import { checkInterface } from "./internals.js";
import { listenForKeyRow } from "./keyrow.js";
import { listenForKeys } from "./keys.js";
import { startEmulator } from "./load.js";
import { explain, showMeanings } from "./meaning.js";
import { busy, listenForRest, showState, startResting, wake } from "./rest.js";
import { drawScreen } from "./screen.js";
import { blinked, idle, pressed, reading, typeOwn, watchShell, wroteLine } from "./shell.js";
import { fail, note, onTrap, say, showStatus } from "./status.js";
import { restartTranscript, rowsRead, screenStill, startTranscript, wroteText }
  from "./transcript.js";
import { listTries } from "./try.js";
import { holdKeys, onPress, typing } from "./typing.js";

// The font FONT.COM writes (the autoexec runs it in folder p, as Y:).
const FONT = "p/FONT";

// The site's service worker keeps its files for the next visit, where
// the browser allows one; the page works the same without it. It starts
// once the emulator has, and fills its cache from what the browser has
// just loaded.
function keepSite() {
  if (navigator.serviceWorker) navigator.serviceWorker.register("sw.js").catch(() => {});
}

function start(page) {
  const { keyboard } = page;
  // Keys typed, tapped or pasted while the emulator loads wait for DOS;
  // the first also waits for the manuals, which only then come to C:.
  let manuals = null;
  onPress((count, strokes) => {
    pressed(count, strokes);
    wake();
    manuals ??= holdKeys(manualsOnC());
  });
  // F10 leaves the DOS screen for what follows it: the Try list, or in
  // full screen the button that leaves it.
  listenForKeys(keyboard, () => (inFullScreen() ? page.leave : page.tryHeading).focus());
  listenForKeyRow(page.keyrow, keyboard);
  listenForFullScreen(page.machine, page.full, page.leave, keyboard);
  listTries(page.try, keyboard);
  // The rows DOS showed on its screen (never what it sent to a file)
  // are spoken, and an error of PELTRAX's among them explained.
  startTranscript({ box: page.transcript, log: page.written, screenRows: page.shown,
                    region: page.dosSaid, screenKeyboard: keyboard, atPrompt: reading,
                    rowDone: explain });
  listenForSound(page.dos, page.sound);
  showMeanings(page.meaning);
  listenForFiles(page);
  listenForDownloads(page.take.querySelectorAll("a[download]"), (text) => {
    page.takeSaid.textContent = text;
    note("take", text);
  });
  listenForRest(keyboard, () => idle() && !typing());
  return startDos(page);
}

let session = 0; // the sessions of DOS started so far
let startsFailed = 0; // sessions in a row that stopped before their first shell read


// The page's one way to start DOS: at load, and again after DOS stopped,
// with C: as the visitor last had it and FONT.COM on a drive of its own.
async function startDos(page) {
  const me = ++session;
  const started = await startEmulator(filesForC().then((files) =>
    [...files, { path: "p/FONT.COM", contents: FONT_COM.slice() }]));
  if (!started) return;
  const { ci } = started;
  checkInterface(ci);
  // DOS lists a file new to C: after RESCAN, typed once the shell waits
  // on an empty line.
  startC(ci, () => typeOwn("RESCAN"));
  if (me === 1) keepSite();
  // DOS stops with an error of the emulator's (it traps), or ends: it
  // starts again, unless it stopped before its first shell read at the
  // start before too, as it would at every start.
  let shellRead = false;
  const stopped = (what) => {
    if (me !== session) return;
    stopC();
    if (!shellRead && startsFailed++) {
      fail(`${what}, as it started.`);
      return;
    }
    try {
      ci.transport.exit();
    } catch {
      // the worker has gone
    }
    restartTranscript();
    say("Starting DOS again...");
    startDos(page).then(() => note("restarted", `${what}, and started again.`))
      .catch((err) => fail("DOSBox did not start again: " + (err.message || err)));
  };
  onTrap((message) => stopped(`DOS stopped with an error of the emulator's (${message})`));
  ci.events().onMessage((type, text) => {
    if (type === "error" && !/^\[LOG_\w+\]/.test(text))
      stopped(`DOS stopped with an error of DOSBox's (${text})`);
  });
  ci.events().onExit(() => stopped("DOS ended"));
  // The copy reads the screen by the font FONT.COM writes, once the
  // first shell reads: the autoexec runs FONT.COM before, but may write
  // before it, and the emulator's worker throws on reading a file that
  // is not there, so its file tree is asked first.
  let readAll = () => {};
  const readFont = async () => {
    if (!fontRead()) {
      const [folder, name] = FONT.split("/");
      const p = (await ci.fsTree()).nodes.find((n) => n.name === folder && n.nodes);
      if (!p || !p.nodes.some((n) => n.name === name && n.size === FONT_SIZE))
        return fail("The text copy cannot read the DOS screen: FONT.COM wrote no font.");
      useFont(await ci.fsReadFile(FONT));
    }
    readAll();
  };
  // Before DOS's output, which the emulator may have kept for the first
  // to listen.
  watchShell(ci, {
    bell: ring,
    onReady: () => {
      shellRead = true;
      startsFailed = 0;
      readFont();
      performance.mark("usage"); // for whoever measures the load
      showState(true); // resting, in a tab that loaded hidden
      showDrive();
    },
    // What the command wrote on C: is kept for the next visit, and a
    // file the page wrote meanwhile is listed. Keys typed ahead wait
    // until C: is read: a command they start could delete a file between
    // its listing and its reading, which the emulator's worker would
    // throw on.
    onPrompt: () => {
      listNew();
      return holdKeys(keepC()).then((text) => {
        tell(text);
        return showC();
      });
    },
  });
  ci.events().onStdout((text) => {
    for (const { line, echo } of wroteText(text)) wroteLine(line, echo);
    busy();
  });
  readAll = drawScreen(ci, page.screen, {
    rowsRead: (rows) => {
      rowsRead(rows);
      busy();
    },
    blinked: (row, column) => {
      screenStill(true);
      blinked(row, column);
    },
  });
  startResting(ci);
}

// The page's elements, by the names the parts take them by.
const page = {};
for (const id of ["status", "said", "again", "keyboard", "keyrow", "machine", "full", "leave",
                  "try", "try-heading", "transcript", "written", "shown", "dos-said", "dos",
                  "sound", "screen", "meaning", "give", "file-name", "lines", "save", "files-said",
                  "drive", "afresh", "take", "take-said"])
  page[id.replace(/-(\w)/g, (_, c) => c.toUpperCase())] = document.getElementById(id);
showStatus(page.status, page.said, page.keyboard, page.again);
// From a file: address the page cannot load its files: index.html's
// guard says what to do instead.
if (location.protocol !== "file:")
  start(page).catch((err) => say("DOSBox did not start: " + (err.message || err), true));
