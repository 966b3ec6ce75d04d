// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// Loading: the emulator (its script and its WebAssembly, compiled while
// it downloads), the DOS programs and dosbox.conf, from this folder as
// a static host serves them, plain or compressed. The status line shows
// how much has come of the files the page reads itself (all but the
// worker script, which the emulator's loader fetches), counted in their
// own bytes against the sizes the build lists in files.js, whatever
// encoding the host chose. Each file is asked for once; one that is
// missing is named when the start fails.
import { SIZES } from "./files.js";
import { say } from "./status.js";

const EMULATOR_DIR = "emulators/";
const LOADER = EMULATOR_DIR + "emulators.js";
const WASM = EMULATOR_DIR + "wdosbox.wasm";
const DOS_FILES = ["PELTRAX.COM", "NWSIM.COM"];
const CONF = "dosbox.conf";
const GONE = [404, 410]; // what a server answers for a file it has not

// DOSBox's first shell writes a welcome box before it runs the
// autoexec, and MOUNT says what it mounted, on the screen and to the
// page even when redirected; a message file read at start-up (the
// conf's language setting names it) makes these messages say nothing,
// so that the session's first words are the autoexec's.
const QUIET = ["SHELL_STARTUP_BEGIN", "SHELL_STARTUP_CGA", "SHELL_STARTUP_HERC",
               "SHELL_STARTUP_DEBUG", "SHELL_STARTUP_END", "PROGRAM_MOUNT_STATUS_2"];
const MESSAGES = { path: ".jsdos/quiet.lng",
                   contents: new TextEncoder().encode(QUIET.map((m) => `:${m}\n.\n`).join("")) };

// A file the site lacks, by its name in the site.
class Missing extends Error {}

function answerOf(name, answer) {
  if (GONE.includes(answer.status)) throw new Missing(name);
  if (!answer.ok) throw new Error(`${name}: ${answer.status} ${answer.statusText}`);
  return answer;
}

// Bytes come in: the status line adds them up.
const counted = new Map();
const TOTAL = [LOADER, WASM, ...DOS_FILES, CONF].reduce((n, f) => n + SIZES[f], 0);

function count(name, bytes) {
  counted.set(name, bytes);
  let loaded = 0;
  for (const n of counted.values()) loaded += n;
  const mb = (n) => (n / 1e6).toFixed(1);
  say(`Loading DOSBox: ${mb(loaded)} of ${mb(TOTAL)} MB ` +
      `(${Math.min(100, Math.floor(100 * loaded / TOTAL))}%)`);
}

// The answer's body, counted as it passes.
function counting(name, answer) {
  let bytes = 0;
  const body = answer.body.pipeThrough(new TransformStream({
    transform(chunk, out) {
      count(name, bytes += chunk.byteLength);
      out.enqueue(chunk);
    },
  }));
  return new Response(body, { headers: answer.headers });
}

async function fetchBytes(name) {
  const answer = counting(name, answerOf(name, await fetch(name)));
  return new Uint8Array(await answer.arrayBuffer());
}

// The wasm, compiled as it arrives where the browser can (the preload
// in index.html has asked for it already), else once it has come.
async function compileWasm() {
  const answer = counting(WASM, answerOf(WASM, await fetch(WASM)));
  if (WebAssembly.compileStreaming) {
    const wasm = new Response(answer.body, { headers: { "Content-Type": "application/wasm" } });
    return WebAssembly.compileStreaming(wasm);
  }
  return WebAssembly.compile(await answer.arrayBuffer());
}

// A script element tells only that it failed; the browser's record of
// the request, where it keeps one, tells whether the file was missing.
function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = src;
    script.onload = () => {
      count(src, SIZES[src]);
      resolve();
    };
    script.onerror = () => {
      const [timing] = performance.getEntriesByName(script.src);
      reject(timing && GONE.includes(timing.responseStatus) ? new Missing(src)
             : new Error(`${src} did not load`));
    };
    document.head.append(script);
  });
}

// Each of the jobs, once all have ended: a file that any of them found
// missing is named with all the others missing.
async function all(jobs) {
  const ends = await Promise.allSettled(jobs);
  const missing = ends.filter((e) => e.reason instanceof Missing).map((e) => e.reason.message);
  if (missing.length) throw new Missing(missing.join(", "));
  const failed = ends.find((e) => e.status === "rejected");
  if (failed) throw failed.reason;
  return ends.map((e) => e.value);
}

// The emulator's loader names a worker script it could not fetch by its
// address and status.
function asMissing(err) {
  const m = /^Unable to download '([^']*)' \((\d+)\)/.exec(err && err.message);
  if (!m || !GONE.includes(Number(m[2]))) return err;
  return new Missing(new URL(m[1]).pathname.slice(new URL(".", location.href).pathname.length));
}

// The emulator started with the DOS programs in C: and dosbox.conf, and
// the conf's text; null when the site lacks a file, which the status
// names.
export async function startEmulator() {
  try {
    const [module, , conf, ...programs] = await all([
      compileWasm(), loadScript(LOADER), fetchBytes(CONF), ...DOS_FILES.map(fetchBytes)]);
    // The loader takes the compiled wasm from its cache of modules by
    // the build's name (emulators 8.4.2), so it fetches nothing again;
    // its worker script it fetches itself, from its own folder.
    window.compiled.WDOSBOX = Promise.resolve({ wasmModule: module });
    emulators.pathPrefix = new URL(EMULATOR_DIR, location.href).href;
    const text = new TextDecoder().decode(conf);
    const files = DOS_FILES.map((name, i) => ({ path: "c/" + name, contents: programs[i] }));
    const ci = await emulators.dosboxWorker(
      [...files, MESSAGES, { dosboxConf: text, jsdosConf: { version: "8" } }]).catch((e) => {
      throw asMissing(e);
    });
    return { ci, conf: text };
  } catch (err) {
    if (!(err instanceof Missing)) throw err;
    say("Missing from the site: " + err.message, true);
    return null;
  }
}
