// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// Runs one DOSBox-X session (the WebAssembly build of the npm package
// "emulators") for dosxrun.py.
//
//     node dosxrun.js JOB.json
//
// JOB: {"root": DIR, "conf": DOSBOX_CONF, "marks": [FILE, ...],
//       "end": FILE, "collect": FOLDER, "timeout": SECONDS}
// Every file under DIR goes into the session under its path relative to
// DIR; CONF is the session's dosbox.conf. Each MARK (a path in the
// session) appears when one more step of the session is done, in order.
// The session runs until FILE appears, DOSBox-X exits, or TIMEOUT
// seconds of DOS time pass with no new MARK. Then the files that the
// session's FOLDER holds are written back under DIR (unless DOSBox-X
// exited), and one line of JSON goes to standard output:
// {"status": "end" | "exit" | "timeout"}. Before it, while the emulator
// runs, an empty line goes out about once a second of real time: a sign
// of life for the runner, which stops a build that hangs outside DOS.
//
// Anything that goes wrong ends this process with status 2 and one line
// on standard error; what the session had written by then is still
// written back.
"use strict";

const fs = require("fs");
const path = require("path");

// The package this runner was written against, and how often (in real
// time) a session looks for its marks and end file and shows a sign of
// life.
const PINNED = "8.4.2";
const POLL_MS = 50;
const ALIVE_MS = 1000;

let emu = null; // the build's Emscripten module, once the session is up
let job = null;

function fail(what, err) {
  const said = err && err.stack ? err.stack : String(err);
  if (emu) {
    try {
      collect();
    } catch (e) {
      // The error that ended the session is the one to report.
    }
  }
  fs.writeSync(2, `dosxrun.js: ${what}: ${said}\n`);
  process.exit(2);
}
process.on("uncaughtException", (err) => fail("uncaught exception", err));
process.on("unhandledRejection", (err) => fail("unhandled rejection", err));

// Every file under dir, as {path, contents}. The package sends
// contents.buffer whole, so each file gets a buffer of its own size:
// readFileSync may hand back a view into a larger shared pool.
function readTree(dir, prefix = "") {
  const files = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const rel = prefix + entry.name;
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      files.push(...readTree(full, rel + "/"));
    } else {
      files.push({ path: rel, contents: Uint8Array.from(fs.readFileSync(full)) });
    }
  }
  return files;
}

// The session's files are in the module's own file system, under the
// folder that DOSBox-X's "mount c c" and the package's files start from.
const HOME = "/home/web_user/";

// Writes back the files of the session's collect folder.
function collect() {
  const FS = emu.FS;
  const folder = HOME + job.collect;
  if (!FS.analyzePath(folder).exists) return;
  for (const name of FS.readdir(folder)) {
    const where = folder + "/" + name;
    if (!FS.isFile(FS.stat(where).mode)) continue;
    fs.writeFileSync(path.join(job.root, job.collect, name), FS.readFile(where));
  }
}

function finish(status) {
  if (status !== "exit") collect();
  fs.writeSync(1, JSON.stringify({ status }) + "\n");
  process.exit(0);
}

// What this runner uses of the package beyond its documented interface:
// the command interface's transport, the Emscripten module behind it,
// the module's file system and its sleep with the fields it keeps.
function internals(ci, version) {
  const m = ci.transport && ci.transport.module;
  const missing = [];
  if (!m) missing.push("transport.module");
  else {
    if (typeof m.sync_sleep !== "function") missing.push("module.sync_sleep");
    for (const f of ["last_wakeup", "sleep_time", "sleep_started_at",
                     "nonskippable_sleep_count"])
      if (typeof m[f] !== "number") missing.push("module." + f);
    if (!m.FS || typeof m.FS.readdir !== "function") missing.push("module.FS");
  }
  if (missing.length) throw lacks(version, missing);
  return m;
}

function lacks(version, missing) {
  return new Error(`the npm package emulators ${version} lacks what this ` +
                   `runner relies on (${missing.join(", ")}); it was ` +
                   `written for emulators ${PINNED}`);
}

// The build's sleep unwinds the whole C++ stack back to node with
// Asyncify and rewinds it on the next turn of node's event loop. Some of
// the stack is not instrumented for that: DOS's terminate routine, when
// it closes a local file, reads the DOS clock by running INT 21h on the
// emulated CPU in a nested loop, and a sleep there leaves the close
// half done, which traps ("null function or function signature
// mismatch"). So once the session is up its sleep records the wake-up
// as the build's own does and returns: the stack is never unwound and
// node's event loop does not run again during the session. The end of
// the session, the timeout and the collection of its files are
// therefore seen to here, between the emulator's time slices.
//
// The emulator's clock is this runner's from then on. DOSBox-X reads its
// host's time through performance.now() and runs its fixed cycles for
// each millisecond that has passed there; when it has caught up it
// sleeps (a sleep it cannot skip) until the next one. Here that clock
// stands still while the emulator works and moves on by a millisecond
// at each such sleep, at once: DOSBox-X never falls behind it, drops no
// tick and never waits, and the clock is DOS's own time, the same for
// the same session however loaded the host is. A program that hangs
// runs the clock up to the timeout; the lines of a session, mostly the
// shell's work outside the emulated CPU, hardly move it.
function sleepInPlace(limitMs) {
  const realNow = performance.now.bind(performance);
  let clock = realNow();
  performance.now = () => clock;
  let deadline = clock + limitMs;
  let mark = 0; // the marks seen so far
  let nextPoll = 0;
  let nextAlive = 0;
  let slept = emu.nonskippable_sleep_count;
  let first = true;

  // Whether the session has made a new mark since the last look.
  function progressed() {
    const before = mark;
    while (mark < job.marks.length &&
           emu.FS.analyzePath(HOME + job.marks[mark]).exists)
      mark++;
    return mark > before;
  }

  emu.sync_sleep = (wakeUp) => {
    if (first) {
      first = false;
      // Runs as soon as the stack below is unwound, before any other
      // task of node's: only if the emulator hands control back.
      queueMicrotask(yielded);
    }
    if (emu.nonskippable_sleep_count !== slept) {
      slept = emu.nonskippable_sleep_count;
      clock += 1;
    }
    const now = Date.now();
    emu.sleep_time += now - emu.sleep_started_at;
    emu.last_wakeup = now;
    const t = realNow();
    if (t >= nextPoll || clock >= deadline) {
      nextPoll = t + POLL_MS;
      if (emu.FS.analyzePath(HOME + job.end).exists) finish("end");
      if (progressed()) deadline = clock + limitMs;
      else if (clock >= deadline) finish("timeout");
      if (t >= nextAlive) {
        nextAlive = t + ALIVE_MS;
        fs.writeSync(1, "\n");
      }
    }
    wakeUp();
  };
}

let exited = false;

// The emulator left its loop: either DOSBox-X ended, or something other
// than the sleep above handed control back to node in the middle of the
// session, which is exactly what must not happen.
function yielded() {
  if (exited) finish("exit");
  fail("session failed", new Error("DOSBox-X gave control back to node in " +
                                   "the middle of the session"));
}

async function main() {
  job = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
  const dist = path.join(path.dirname(require.resolve("emulators")), "/");
  const version = require("emulators/package.json").version;
  require("emulators");
  const emulators = global.emulators;
  if (!emulators || typeof emulators.dosboxXNode !== "function")
    throw lacks(version, ["dosboxXNode"]);
  emulators.pathPrefix = dist;

  const ci = await emulators.dosboxXNode([
    ...readTree(job.root),
    { dosboxConf: job.conf, jsdosConf: { version: "8" } },
  ]);
  ci.events().onExit(() => { exited = true; });
  emu = internals(ci, version);
  sleepInPlace(job.timeout * 1000);
}

main().catch((err) => fail("session failed", err));
