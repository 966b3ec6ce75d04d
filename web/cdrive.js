// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// DOS's drive C:, kept in this browser between visits. It starts as the
// build made it: PELTRAX.COM and NWSIM.COM (load.js puts them there),
// their manuals as the release has them, and LOGIN.BAT, a login script
// to start from. What the visitor puts there (a file given to the page,
// or saved in its editor) and what DOS writes there (ECHO ... > T.BAT)
// is kept in IndexedDB, and is on C: again at every start of DOS: the
// first, and any after. The programs and the manuals are the build's
// at every start; LOGIN.BAT, changed, is the visitor's.
//
// DOSBox reads C:'s folder once and from then on lists only what DOS
// itself wrote there: a file the page writes under a new name is read
// and run at once, and DIR lists it after RESCAN (rescan(), given at
// start, which listNew() calls once the files given are on C:, and
// again at each prompt until it could type it). So the
// manuals, which are fetched only once needed (the
// visitor types, or takes one home), are on C: as empty files of their
// names until they come. The emulator takes the bytes it is given
// (their buffer moves to its worker): it is given copies.
//
// Changes to C: (the visitor's, and DOS's after each command) run one
// after another, each on the DOS that runs: one that DOS stopped in the
// middle of (its emulator answers nothing more) runs again once DOS has
// started again, with C: as this visit knew it. A file this visit never
// saw on C: is left alone in the store, so that two tabs of the page
// lose nothing of each other's.
import { sha256 } from "./sha256.js";
import { SITE } from "./site.js";
import { note } from "./status.js";

export const FILE_MAX = 1048576; // bytes, for one file of the visitor's
const MANUALS = ["PELTRAX.TXT", "NWSIM.TXT"];
const OWN = ["PELTRAX.COM", "NWSIM.COM", ...MANUALS];
const MANUALS_WAIT_MS = 5000; // the keys wait no longer for the manuals
const NAME = /^[A-Z0-9!#$%&'()@^_`{}~-]{1,8}(\.[A-Z0-9!#$%&'()@^_`{}~-]{1,3})?$/;
const DEVICE = /^(CON|PRN|AUX|NUL|COM[1-4]|LPT[1-3]|CLOCK\$)(\.|$)/;

export const LOGIN = new TextEncoder().encode([
  "@ECHO OFF", "REM F: shows SYS:PUBLIC\\UTIL as its top, as MAP ROOT makes it.",
  "PELTRAX F:=SYS:PUBLIC\\UTIL", "IF ERRORLEVEL 1 GOTO FAILED",
  "ECHO Login: F:\\ is SYS:PUBLIC\\UTIL.", "GOTO END", ":FAILED",
  "ECHO Login: F: has no new root.", ":END", ""].join("\r\n"));

let rescan = () => {};
let unlisted = false; // a file is on C: under a name DOS does not list yet
let begun;
let started = new Promise((resolve) => { begun = resolve; }); // { ci, stopped } of the DOS that runs
let stop = null; // ends the DOS that runs, once it has started
const STOPPED = new Error("DOS stopped");
let store = null; // the IndexedDB database, or null where the browser keeps none
let restored = null;
const known = new Map(); // path on C: -> its bytes as this visit saw them
const kept = new Set(); // the paths whose bytes in known the store holds
const manuals = new Map(); // name -> bytes, once come
let manualsJob = null;
let manualsDone = false; // fetched, or failed
let last = Promise.resolve();

// job(ci) after those before it, on the DOS that runs.
function serially(job) {
  const attempt = () => started.then(({ ci, stopped }) => Promise.race([job(ci), stopped]))
    .catch((e) => (e === STOPPED ? attempt() : Promise.reject(e)));
  const run = last.then(attempt);
  last = run.catch(() => {});
  return run;
}

const dosPath = (path) => path.split("/").every((n) => NAME.test(n));
export const dosName = (name) => (NAME.test(name.trim().toUpperCase()) ? name.trim().toUpperCase()
                                                                       : null);
const bytes = (n) => n.toLocaleString("en-US") + " bytes";
const same = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);

// Why name cannot be a file of the visitor's of size bytes on C:, or "".
export function refusal(name, size) {
  const dos = dosName(name);
  const why = !dos ? `"${name}" is not a DOS name (up to 8 letters or digits, a dot and up ` +
                     "to 3 more)"
    : DEVICE.test(dos) ? `${dos} is a DOS device`
    : OWN.includes(dos) ? `${dos} is the page's own, as built at every start: give yours ` +
                          "another name"
    : size > FILE_MAX ? `${dos} is ${bytes(size)}, over the ${bytes(FILE_MAX)} a file of ` +
                        "yours may hold" : "";
  return why && why + "; nothing was saved.";
}

// One transaction on the store, act(objectStore) in it; resolves to what
// act's request gave once it is committed, rejects with its error
// (QuotaExceededError when the browser's storage for the page is full).
function transact(act) {
  return new Promise((resolve, reject) => {
    const t = store.transaction("files", "readwrite");
    const request = act(t.objectStore("files"));
    t.oncomplete = () => resolve(request.result);
    t.onerror = t.onabort = () => reject(t.error);
  });
}

// The files kept from earlier visits, into known; a record that is no
// file of the visitor's (damaged) is dropped.
async function readKept() {
  store = await new Promise((resolve) => {
    const request = indexedDB.open("peltrax " + new URL(".", location.href).pathname);
    request.onupgradeneeded = () => request.result.createObjectStore("files");
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => resolve(null);
  });
  if (!store) return;
  const [paths, files] = [await transact((s) => s.getAllKeys()), await transact((s) => s.getAll())];
  paths.forEach((path, i) => {
    if (typeof path === "string" && dosPath(path) && !OWN.includes(path) &&
        files[i] instanceof Uint8Array) {
      known.set(path, files[i]);
      kept.add(path);
    } else transact((s) => s.delete(path)).catch(() => {});
  });
}

// The files of C: but the programs, for the emulator to start with
// ([{ path, contents }] in its folder c): the manuals, LOGIN.BAT and the
// visitor's kept files; at a later start, those this visit knows.
export async function filesForC() {
  restored ??= readKept().catch(() => {});
  await restored;
  if (!known.has("LOGIN.BAT")) known.set("LOGIN.BAT", LOGIN);
  const files = new Map(MANUALS.map((n) => [n, manuals.get(n) || new Uint8Array()]));
  for (const [path, contents] of known) files.set(path, contents);
  return [...files].map(([path, contents]) => ({ path: "c/" + path, contents: contents.slice() }));
}

// DOS has started with filesForC()'s files; rescanned() has DOS list
// the files the page wrote under names new to C:, or returns false
// when it cannot yet.
export function startC(ci, rescanned) {
  rescan = rescanned;
  unlisted = false;
  const stopped = new Promise((_, reject) => { stop = () => reject(STOPPED); });
  stopped.catch(() => {});
  begun({ ci, stopped });
}

// DOS has stopped: what is under way on C: waits for the next startC.
export function stopC() {
  if (!stop) return;
  stop();
  stop = null;
  started = new Promise((resolve) => { begun = resolve; });
}

export function listNew() {
  if (unlisted && rescan()) unlisted = false;
}

// The files on C:, path -> size, from the emulator's file tree.
async function filesOnC(ci) {
  const found = new Map();
  const walk = (node, at) => node.nodes.forEach((n) => (n.nodes ? walk(n, at + n.name + "/")
                                                                 : found.set(at + n.name, n.size)));
  const c = (await ci.fsTree()).nodes.find((n) => n.name === "c" && n.nodes);
  if (c) walk(c, "");
  return found;
}

// C:'s files in DOS's order, each { path, size, kept } (kept: the
// visitor's, in the browser's store).
export async function listC() {
  const found = await serially(filesOnC);
  // A manual not asked for yet has the size it will have.
  const size = (path) => (MANUALS.includes(path) && !manualsDone ? SITE[path].size
                                                                 : found.get(path));
  return [...found.keys()].sort().map((path) => ({ path, size: size(path), kept: kept.has(path) }));
}

// What the command that just ended wrote on C:, kept: each file of the
// visitor's that changed, and none it deleted. A file the store cannot
// take stays on C: for this visit, which the answer says once (one
// sentence, or "").
export const keepC = () => serially(async (ci) => {
  const found = await filesOnC(ci);
  const large = [];
  const refused = [];
  for (const [path, size] of found) {
    const before = known.get(path);
    // A file too large to keep is read again only when its size changes.
    if (OWN.includes(path) || !dosPath(path) || (size > FILE_MAX && before?.length === size))
      continue;
    const contents = await ci.fsReadFile("c/" + path);
    if (before instanceof Uint8Array && same(contents, before)) continue;
    known.set(path, contents);
    kept.delete(path);
    if (size > FILE_MAX) large.push(path);
    else if (store) await transact((s) => s.put(contents, path)).then(() => kept.add(path),
                                                                 () => refused.push(path));
  }
  const gone = [...known.keys()].filter((p) => !found.has(p));
  for (const path of gone) {
    known.delete(path);
    kept.delete(path);
    if (store) await transact((s) => s.delete(path)).catch(() => {});
  }
  const only = (paths, why) => paths.length ? `${paths.join(", ")}: on C: for this visit ` +
                                              `only, as ${why}. ` : "";
  return (only(large, `a file of yours is kept up to ${bytes(FILE_MAX)}`) +
          only(refused, "this browser's storage for the page is full")).trim();
});

// Puts a file of the visitor's on C: as name, kept first, so that a
// store that cannot take it leaves C: as it was. Resolves to what was
// done, in one sentence.
export async function saveC(name, contents) {
  const why = refusal(name, contents.length);
  if (why) return why;
  const path = dosName(name);
  return serially(async (ci) => {
    const put = store && await transact((s) => s.put(contents, path)).then(() => null, (e) => e);
    if (put) return `${path} was not saved: ` + (put.name === "QuotaExceededError"
      ? "this browser's storage for the page is full" : put) + "; nothing on C: changed.";
    if (store) kept.add(path);
    unlisted ||= !(await filesOnC(ci)).has(path);
    known.set(path, contents);
    await ci.fsWriteFile("c/" + path, contents.slice());
    return `${path} is on C:, ${bytes(contents.length)}, ` +
           (store ? "kept for your next visit." : "for this visit only: this browser keeps nothing.");
  });
}

// A file of C:'s bytes, or null when it is gone.
export async function readC(path) {
  if (MANUALS.includes(path)) await manualsOnC();
  // The emulator's worker throws on a file that is not there, rather
  // than answer: C:'s tree is asked first.
  return serially(async (ci) => ((await filesOnC(ci)).has(path) ? ci.fsReadFile("c/" + path)
                                                                : null));
}

// Forgets the visitor's files: C: is as the build made it at the next
// start.
export async function forgetC() {
  await restored;
  if (store) await serially(() => transact((s) => s.clear()));
}

// A manual's bytes as the build made them, asked again past the
// browser's cache when they come damaged; undefined when they do not.
async function fetchManual(name) {
  for (const cache of ["default", "reload"]) {
    try {
      const got = new Uint8Array(await (await fetch(SITE[name].path, { cache })).arrayBuffer());
      if (sha256(got) === SITE[name].sha256) return got;
    } catch {
      // asked again, or given up
    }
  }
}

// The manuals on C:, fetched the first time they are needed; resolves
// once they are there, or failed (the status says so), or
// MANUALS_WAIT_MS has gone by.
export function manualsOnC() {
  manualsJob ??= Promise.all(MANUALS.map(fetchManual)).then(async (got) => {
    await serially((ci) => Promise.all(MANUALS.map((name, i) => got[i] &&
      manuals.set(name, got[i]) && ci.fsWriteFile("c/" + name, got[i].slice()))));
    manualsDone = true;
    const missing = MANUALS.filter((n) => !manuals.has(n));
    if (missing.length) note("manuals", `${missing.join(" and ")} did not load (empty on C:): ` +
                                        "check the connection, then reload the page.");
  });
  return Promise.race([manualsJob, new Promise((resolve) => setTimeout(resolve, MANUALS_WAIT_MS))]);
}
