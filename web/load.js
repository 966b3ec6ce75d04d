// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// Loading: the emulator (its loader, its worker script and its
// WebAssembly, compiled while it downloads), the DOS programs and
// dosbox.conf, by the names the build gave them (site.js, which it
// writes), from this folder as a static host serves them, plain or
// compressed; index.html has asked for each already. Each is checked
// against the build's SHA-256 before it is used (the loader by the
// browser, as its script element asks); one that comes cut off, damaged
// or not at all is asked for once more, past the browser's cache, which
// may keep what came. The status line shows how much has come, counted
// in the files' own bytes against their sizes, whatever encoding the
// host chose, names the files that have sent nothing for a while, and
// names the file that failed and what to do.
import { checkLoader } from "./internals.js";
import { hasher, sha256 } from "./sha256.js";
import { SITE } from "./site.js";
import { SHELL_STARTS } from "./shell.js";
import { note, say } from "./status.js";

const EMULATOR_DIR = "emulators/";
const LOADER = SITE["emulators/emulators.js"];
const WORKER = SITE["emulators/wdosbox.js"];
const WASM = SITE["emulators/wdosbox.wasm"];
const CONF = SITE["dosbox.conf"];
const DOS_FILES = ["PELTRAX.COM", "NWSIM.COM"];
const GONE = [404, 410]; // what a server answers for a file it has not
const STALL_MS = 5000; // nothing come for so long: the status says so
const WORKER_MS = 20000; // DOSBox's worker not started so long: the status says so

// DOSBox's first shell writes a welcome box before it runs the
// autoexec, MOUNT says what it mounted, on the screen and to the page
// even when redirected, and every later shell (the autoexec's, again
// after each EXIT) writes a banner with blank lines around it. A message
// file read at start-up (the conf's language setting names it) makes
// the first two say nothing (and MOUNT -u, which ends the autoexec's
// drive for FONT.COM), so that the session's first words are the
// autoexec's, and the banner the terminal escape it ended with, alone
// on its line: unseen, it tells the page that a shell starts
// (SHELL_STARTS). A message's text is the lines up to a line ".", with
// no line end after the last.
const QUIET = ["SHELL_STARTUP_BEGIN", "SHELL_STARTUP_CGA", "SHELL_STARTUP_HERC",
               "SHELL_STARTUP_DEBUG", "SHELL_STARTUP_END", "PROGRAM_MOUNT_STATUS_2",
               "PROGRAM_MOUNT_UMOUNT_SUCCESS"];
const MESSAGES = QUIET.map((m) => `:${m}\n.\n`).join("") +
  `:SHELL_STARTUP_SUB\n${SHELL_STARTS}\n\n.\n`;

// A file the site lacks, by its name in the site.
class Missing extends Error {}
// A file that did not come as the build made it: why, for the status.
class Failed extends Error {}

const failed = (file, why) =>
  new Failed(`${file.path} did not load: ${why}. Check the connection, then reload the page.`);
const DAMAGED = "it came damaged twice (its bytes are not the build's)";

// Bytes come in: the status line adds them up, and names the files not
// yet whole when none has come for STALL_MS.
const counted = new Map();
const coming = new Set(); // the files whose bytes have not all come
const TOTAL = [LOADER, WORKER, WASM, CONF, ...DOS_FILES.map((n) => SITE[n])]
  .reduce((n, f) => n + f.size, 0);
let stalled = null;

function waitForBytes() {
  clearTimeout(stalled);
  note("stalled", null);
  stalled = setTimeout(() => note("stalled", "Waiting for the network: nothing more of " +
    `${[...coming].join(", ")} has come for ${STALL_MS / 1000} s. Check the connection, ` +
    "or try again."), STALL_MS);
}

function count(file, bytes) {
  waitForBytes();
  counted.set(file.path, bytes);
  let loaded = 0;
  for (const n of counted.values()) loaded += n;
  const mb = (n) => (n / 1e6).toFixed(1);
  say(`Loading DOSBox: ${mb(loaded)} of ${mb(TOTAL)} MB ` +
      `(${Math.min(100, Math.floor(100 * loaded / TOTAL))}%)`);
}

// The server's answer for file, its body counted as it passes; with
// cache "reload", from the server whatever the browser keeps.
async function answerFor(file, cache) {
  let answer;
  try {
    answer = await fetch(file.path, cache ? { cache } : undefined);
  } catch (e) {
    throw failed(file, `the connection failed (${e.message})`);
  }
  if (GONE.includes(answer.status)) throw new Missing(file.path);
  if (!answer.ok) throw failed(file, `the server answered ${answer.status} ${answer.statusText}`);
  let bytes = 0;
  count(file, 0);
  const body = answer.body.pipeThrough(new TransformStream({
    transform(chunk, out) {
      count(file, bytes += chunk.byteLength);
      out.enqueue(chunk);
    },
    flush() {
      coming.delete(file.path);
    },
  }));
  return new Response(body, { headers: answer.headers });
}

// What take (a function of the answer) makes of file, asked for again
// with each of caches: at first as the browser would, then past its
// cache, when the first fails.
async function load(file, take, caches = [undefined, "reload"]) {
  let why;
  try {
    for (const cache of caches) {
      coming.add(file.path);
      try {
        return await take(await answerFor(file, cache));
      } catch (e) {
        if (e instanceof Missing) throw e;
        why = e;
      }
    }
  } finally {
    coming.delete(file.path);
  }
  throw why instanceof Failed ? why : failed(file, `it did not come whole (${why.message})`);
}

// The bytes of an answer for file, as the build made them.
const checked = (file) => async (answer) => {
  const bytes = new Uint8Array(await answer.arrayBuffer());
  if (sha256(bytes) !== file.sha256) throw failed(file, DAMAGED);
  return bytes;
};
const fetchChecked = (name) => load(SITE[name], checked(SITE[name]));

// The wasm, compiled as it arrives where the browser can, else once it
// has come, and hashed as it comes: a wasm that compiles may still be
// damaged inside its data.
const compileWasm = () => load(WASM, async (answer) => {
  const hash = hasher();
  let bytes = 0;
  let damage = null;
  const cutOff = () => `it came cut off or damaged twice (${bytes} bytes of ${WASM.size})`;
  const body = answer.body.pipeThrough(new TransformStream({
    transform(chunk, out) {
      bytes += chunk.byteLength;
      hash.add(chunk);
      out.enqueue(chunk);
    },
    flush() {
      damage = bytes !== WASM.size ? cutOff() : hash.hex() !== WASM.sha256 ? DAMAGED : null;
      if (damage) throw failed(WASM, damage);
    },
  }));
  const wasm = new Response(body, { headers: { "Content-Type": "application/wasm" } });
  try {
    return await (WebAssembly.compileStreaming ? WebAssembly.compileStreaming(wasm)
                  : WebAssembly.compile(await wasm.arrayBuffer()));
  } catch (e) {
    if (damage || bytes !== WASM.size) throw failed(WASM, damage || cutOff());
    throw e instanceof WebAssembly.CompileError
      ? failed(WASM, `it came damaged twice (${e.message})`) : e;
  }
});

// The emulator's loader, run by a script element that the browser
// checks against the build's SHA-256. A script element tells only that
// it failed: the file is then asked for past the browser's cache, whose
// answer says why, and which leaves it whole in the cache for the
// script to run again.
const runScript = (file) => new Promise((resolve, reject) => {
  const script = document.createElement("script");
  script.src = file.path;
  script.integrity = "sha256-" +
    btoa(String.fromCharCode(...file.sha256.match(/../g).map((h) => parseInt(h, 16))));
  script.onload = resolve;
  script.onerror = reject;
  document.head.append(script);
});

async function loadScript(file) {
  coming.add(file.path);
  await runScript(file).catch(async () => {
    await load(file, checked(file), ["reload"]);
    await runScript(file).catch(() => {
      throw failed(file, "the browser would not run it, though it came whole");
    });
  });
  coming.delete(file.path);
  count(file, file.size);
}

// Each of the jobs, once all have ended: a file that any of them found
// missing is named with all the others missing.
async function all(jobs) {
  const ends = await Promise.allSettled(jobs);
  const missing = ends.filter((e) => e.reason instanceof Missing).map((e) => e.reason.message);
  if (missing.length) throw new Missing(missing.join(", "));
  const failure = ends.find((e) => e.status === "rejected");
  if (failure) throw failure.reason;
  return ends.map((e) => e.value);
}

// DOSBox's worker, started from a blob: address, which the page's
// Content-Security-Policy must allow (worker-src): a refusal is said at
// once, as the worker would never start, and a start that takes long
// is said too. The loader fetches the worker script by its address: it
// gets the bytes checked here.
async function startWorker(files, script) {
  let refused;
  const refusal = new Promise((resolve, reject) => { refused = reject; });
  const watch = (e) => {
    if (e.effectiveDirective === "worker-src")
      refused(new Failed(`DOSBox's worker (${WORKER.path}, started from a blob: address) ` +
                         "was refused by the page's Content-Security-Policy, whose worker-src " +
                         "must allow blob:. The host's policy must change: reloading will not help."));
  };
  document.addEventListener("securitypolicyviolation", watch);
  const late = setTimeout(() => say(`DOSBox's worker (${WORKER.path}) has not started after ` +
                                    `${WORKER_MS / 1000} s: if it does not start soon, reload the page.`),
                          WORKER_MS);
  const address = emulators.pathPrefix + emulators.wdosboxJs;
  const fetch = window.fetch;
  window.fetch = (url, ...rest) => url === address
    ? Promise.resolve(new Response(script, { headers: { "Content-Type": "text/javascript" } }))
    : fetch(url, ...rest);
  try {
    return await Promise.race([refusal, emulators.dosboxWorker(files)]);
  } finally {
    window.fetch = fetch;
    clearTimeout(late);
    document.removeEventListener("securitypolicyviolation", watch);
  }
}

let loaded = null; // what the first start loaded, for every start after

// The emulator started with the DOS programs in C:, more files
// ([{ path, contents }], or a promise of them, which may come while the
// emulator loads) and dosbox.conf, and the conf's text; null when it
// cannot start, which the status says.
export async function startEmulator(more = []) {
  try {
    if (!loaded) waitForBytes();
    loaded = loaded || await all([
      compileWasm(), loadScript(LOADER), fetchChecked("emulators/wdosbox.js"),
      fetchChecked("dosbox.conf"), ...DOS_FILES.map(fetchChecked)]).finally(() => {
      clearTimeout(stalled);
      note("stalled", null);
    });
    const [module, , worker, conf, ...programs] = loaded;
    checkLoader();
    // The loader takes the compiled wasm from its cache of modules by
    // the build's name (emulators 8.4.2), so it fetches nothing again;
    // its worker script it asks for by the name given here, and gets
    // the bytes checked above (startWorker).
    window.compiled.WDOSBOX = Promise.resolve({ wasmModule: module });
    emulators.pathPrefix = new URL(EMULATOR_DIR, location.href).href;
    emulators.wdosboxJs = WORKER.path.slice(EMULATOR_DIR.length);
    const text = new TextDecoder().decode(conf);
    // The emulator takes each file's bytes away (transfers them to its
    // worker): each start has copies of its own.
    const files = DOS_FILES.map((name, i) => ({ path: "c/" + name, contents: programs[i].slice() }));
    const messages = { path: ".jsdos/quiet.lng", contents: new TextEncoder().encode(MESSAGES) };
    const ci = await startWorker(
      [...files, ...(await more), messages, { dosboxConf: text, jsdosConf: { version: "8" } }],
      worker);
    return { ci, conf: text };
  } catch (err) {
    if (err instanceof Missing)
      say(`Missing from the site: ${err.message}. The site may have changed: reload the page.`,
          true);
    else if (err instanceof Failed) say(err.message, true);
    else throw err;
    return null;
  }
}
