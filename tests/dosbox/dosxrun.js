// Runs one DOSBox-X session (the WebAssembly build of the npm package
// "emulators") for dosxrun.py.
//
//     node dosxrun.js JOB.json
//
// JOB: {"root": DIR, "conf": DOSBOX_CONF, "end": FILE, "collect": FOLDER,
//       "timeout": SECONDS}
// Every file under DIR goes into the session under its path relative to
// DIR; CONF is the session's dosbox.conf. The session runs until FILE
// (a path in the session) appears, DOSBox-X exits, or TIMEOUT seconds
// have passed. Then the files that the session's FOLDER holds are
// written back under DIR (unless DOSBox-X exited), and one line of JSON
// goes to standard output: {"status": "end" | "exit" | "timeout"}.
//
// Anything that goes wrong in the session (the WebAssembly build traps
// now and then) ends this process with status 2 and the error on
// standard error; dosxrun.py tells the known trap from the rest.
"use strict";

const fs = require("fs");
const path = require("path");

const POLL_MS = 50;
// How much slower than real time Date.now() runs once the session is up.
const CLOCK_SLOWDOWN = +(process.env.DOSXRUN_CLOCK_SLOWDOWN || 50);

function fail(what, err) {
  process.stderr.write(`dosxrun.js: ${what}: ${err && err.stack ? err.stack : err}\n`);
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

// The node of fsTree() at a path such as "c/DOSRUN", or null.
function findNode(tree, where) {
  let node = tree;
  for (const part of where.split("/")) {
    node = (node.nodes || []).find((n) => n.name === part);
    if (!node) return null;
  }
  return node;
}

// The build hands control back to node (its timers and messages, this
// script's polls among them) whenever Date.now() has moved on by 24 ms,
// in the middle of whatever the emulated CPU is doing, and paces its
// main loop by Date.now() as well. Together with cycles=max (see
// dosxrun.py) that makes the build trap in DOS_CloseFile, when a DOS
// program ends with a file open (standard output redirected to a file
// is one), in a good part of the sessions. Measured here on sessions of
// 57 PELTRAX and NWSIM runs, 15 at a time: with the real clock and fixed
// cycles 23 of 45 trapped, with the slowed clock and cycles=max 40 of
// 48, with both none of 150 on the 386 model and none of 60 on the
// 8086. So once the session is up, Date.now() runs CLOCK_SLOWDOWN times
// slower than real time (DOSXRUN_CLOCK_SLOWDOWN=1 gives back the real
// clock). The emulator paces itself by SDL's ticks, which read
// performance.now(), and is not slowed; DOS file times and the time of
// day move slowly. This script's own timeout is measured with
// performance.now() too.
function slowClock() {
  const realNow = Date.now;
  const start = realNow();
  Date.now = () => start + Math.floor((realNow() - start) / CLOCK_SLOWDOWN);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  const job = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
  const dist = path.join(path.dirname(require.resolve("emulators")), "/");
  require("emulators");
  const emulators = global.emulators;
  emulators.pathPrefix = dist;

  let exited = false;
  const ci = await emulators.dosboxXNode([
    ...readTree(job.root),
    { dosboxConf: job.conf, jsdosConf: { version: "8" } },
  ]);
  ci.events().onExit(() => { exited = true; });
  slowClock();

  const deadline = performance.now() + job.timeout * 1000;
  let status = "timeout";
  while (performance.now() < deadline) {
    if (exited) { status = "exit"; break; }
    if (findNode(await ci.fsTree(), job.end)) { status = "end"; break; }
    await sleep(POLL_MS);
  }
  if (exited) {
    // Nothing answers any more: report that alone.
    process.stdout.write(JSON.stringify({ status }) + "\n");
    process.exit(0);
  }
  ci.pause();

  // Only names that fsTree() lists are read: reading any other never
  // settles.
  const folder = findNode(await ci.fsTree(), job.collect);
  for (const node of (folder && folder.nodes) || []) {
    if (node.nodes) continue;
    const where = job.collect + "/" + node.name;
    const contents = await ci.fsReadFile(where);
    fs.writeFileSync(path.join(job.root, where), contents);
  }
  process.stdout.write(JSON.stringify({ status }) + "\n");
  await ci.exit();
  process.exit(0);
}

main().catch((err) => fail("session failed", err));
