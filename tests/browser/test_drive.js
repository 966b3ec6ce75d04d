// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The visitor's files on DOS's drive C:, in headless chromium or
// firefox, with a profile kept over the whole test:
//
//     node test_drive.js SITE_DIR chromium|firefox
//
// C: starts as the build made it. Files given to the page (its file
// input) run on C: at once, and DIR lists them; one written in the
// page's editor is saved with CR LF line ends, and one DOS writes is
// kept too. A name DOS cannot hold, a file too large and a full quota
// each give their sentence, with C: as it was. Every file is on C:
// again after a reload and after the browser starts again with the same
// profile, and comes back out as the same bytes; Start afresh leaves C:
// as the build made it. A manual that comes damaged, asked for again, is
// said to have not come. Each step compares what the transcript adds
// (blank lines aside) and C:'s list on the page.
"use strict";

const assert = require("assert");
const crypto = require("crypto");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { launch } = require("../../tools/browser/launch");
const { typeLine, paste, tryButton } = require("./support/keys");
const { keepSaves, saves, sha256 } = require("./support/saves");
const { serve } = require("./support/server");
const { status } = require("./support/status");
const { PROMPT, READY, line, transcript, waitForAdded, waitForPromptLine } =
  require("./support/transcript");
const { LIMIT_MS } = require("./support/wait");

const [SITE, BROWSER] = process.argv.slice(2);
const FILE_MAX = 1048576; // what a file of the visitor's may hold
const RESCAN = line("RESCAN", "Drive cache cleared.\n");
const dos = (text) => Buffer.from(text.replace(/\n/g, "\r\n"), "latin1");

// C:'s list as the page shows it, as the build made it, then with more
// rows, each [name, size, yours].
const row = ([name, size, yours]) =>
  `${name} ${size.toLocaleString("en-US")} bytes${yours ? ", yours, kept" : ""}` +
  (/\.(BAT|TXT)$/.test(name) && !/^(PELTRAX|NWSIM)\.TXT$/.test(name) ? " Edit" : "");
// The programs' sizes are the build's (build/dos, beside the site).
const built = (name) => [name, fs.statSync(path.join(SITE, "..", "dos", name)).size];
const BUILT = [["LOGIN.BAT", 227], built("NWSIM.COM"), ["NWSIM.TXT", 11225],
               built("PELTRAX.COM"), ["PELTRAX.TXT", 12995]];
const drive = (...more) => [...BUILT, ...more].sort(([a], [b]) => (a < b ? -1 : 1)).map(row)
  .join("\n");

// The files given to the page: every byte value, and a batch file.
const DATA = Buffer.from(Array.from({ length: 1024 }, (_, i) => (i * 7 + (i >> 8)) & 0xff));
const HELLO = dos("@ECHO Hello from a file of yours\n");
// Files the page refuses, each [name, size, the sentence it gives].
const REFUSED = [
  ["my file.bat", 10, '"my file.bat" is not a DOS name (up to 8 letters or digits, a dot ' +
   "and up to 3 more); nothing was saved."],
  ["LONGNAME1.BAT", 10, '"LONGNAME1.BAT" is not a DOS name (up to 8 letters or digits, a ' +
   "dot and up to 3 more); nothing was saved."],
  ["A.BATCH", 10, '"A.BATCH" is not a DOS name (up to 8 letters or digits, a dot and up ' +
   "to 3 more); nothing was saved."],
  ["\u00e9t\u00e9.bat", 10, '"\u00e9t\u00e9.bat" is not a DOS name (up to 8 letters or ' +
   "digits, a dot and up to 3 more); nothing was saved."],
  ["A.B.C", 10, '"A.B.C" is not a DOS name (up to 8 letters or digits, a dot and up to 3 ' +
   "more); nothing was saved."],
  ["lpt1.txt", 10, "LPT1.TXT is a DOS device; nothing was saved."],
  ["PELTRAX.COM", 10, "PELTRAX.COM is the page's own, as built at every start: give yours " +
   "another name; nothing was saved."],
  ["BIG.BIN", FILE_MAX + 1, "BIG.BIN is 1,048,577 bytes, over the 1,048,576 bytes a file of " +
   "yours may hold; nothing was saved."],
];

const shown = (page) => page.$eval("#drive", (e) => e.innerText.replace(/[ \t]+\n/g, "\n").trim());
const said = (page) => page.$eval("#files-said", (e) => e.textContent);

// Waits until C:'s list on the page reads want.
const driveIs = (page, want, what) => page.waitForFunction((want) =>
  document.getElementById("drive").innerText.replace(/[ \t]+\n/g, "\n").trim() === want,
  { timeout: LIMIT_MS, polling: 50 }, want).catch(async (e) =>
  assert.fail(`${what}: C:'s list is\n${await shown(page)}\nnot\n${want}\n(${e.message})`));

// Waits until the files' sentence reads want.
const saidIs = (page, want, what) => page.waitForFunction((want) =>
  document.getElementById("files-said").textContent === want,
  { timeout: LIMIT_MS, polling: 50 }, want).catch(async (e) =>
  assert.fail(`${what}: the page says ${JSON.stringify(await said(page))}, not ` +
              `${JSON.stringify(want)} (${e.message})`));

const step = (page, act, added) => waitForAdded(page, act, added, true);

// Types command and waits until DOS has run it and reads again; its
// answer, which holds the time (DIR), is the caller's to read.
async function run(page, command) {
  const before = (await transcript(page)).length;
  await typeLine(page, command);
  await page.waitForFunction((before, echo, prompt) => {
    const added = document.getElementById("transcript").textContent.slice(before);
    return added.includes(echo) && added.endsWith("\n" + prompt);
  }, { timeout: LIMIT_MS, polling: 50 }, before, command + "\n", PROMPT).catch(async (e) =>
    assert.fail(`${command} did not end (${e.message}): ${await transcript(page)}`));
}

// Waits until the page shows DOS's usage and prompt, and C:'s list.
const ready = (page) => page.waitForFunction((ready) =>
  document.getElementById("transcript").textContent.endsWith(ready) &&
  document.getElementById("drive").children.length, { timeout: LIMIT_MS, polling: 50 }, READY)
  .catch(async (e) => assert.fail(`no prompt (${e.message}): ${await transcript(page)}`));

// A page of the site, with its usage and C:'s list shown.
async function open(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("dialog", (d) => d.accept());
  await page.setViewport({ width: 1280, height: 720 });
  await keepSaves(page);
  await page.goto(url);
  await ready(page);
  await page.focus("#keyboard");
  return { page, errors };
}

// Files written to a folder of the test's, by name, to give the page.
function files(dir, table) {
  return table.map(([name, bytes]) => {
    const file = path.join(dir, name);
    fs.writeFileSync(file, bytes);
    return file;
  });
}

async function give(page, paths) {
  const input = await page.$("#give");
  await input.uploadFile(...paths);
}

// What taking each file home saves, against its bytes.
async function takeHome(page, table) {
  const before = (await saves(page)).length;
  for (const [name] of table)
    await page.$$eval("#drive button", (bs, name) => bs.find((b) => b.textContent === name)
      .click(), name);
  await page.waitForFunction((n) => window.saved.length === n, { timeout: LIMIT_MS },
                             before + table.length);
  assert.deepStrictEqual((await saves(page)).slice(before),
                         table.map(([name, bytes]) => ({ name, size: bytes.length,
                                                         sha256: sha256(bytes) })),
                         "the files taken home");
}

// Fills the browser's storage for the page until it takes no more, in
// databases of its own: for each size of a piece, from 1 MB down, one
// that takes pieces until it refuses one (or, refusing, takes no more).
const fillStorage = (page) => page.evaluate(async () => {
  const open = (name) => new Promise((resolve, reject) => {
    const request = indexedDB.open(name);
    request.onupgradeneeded = () => request.result.createObjectStore("junk");
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  // Random bytes, which the browser cannot store smaller.
  const junk = (size) => {
    const bytes = new Uint8Array(size);
    for (let i = 0; i < size; i += 65536) crypto.getRandomValues(bytes.subarray(i, i + 65536));
    return bytes;
  };
  const put = (db, key, size) => new Promise((resolve) => {
    try {
      const t = db.transaction("junk", "readwrite");
      t.objectStore("junk").put(junk(size), key);
      t.oncomplete = () => resolve(true);
      t.onabort = t.onerror = () => resolve(false);
    } catch {
      resolve(false);
    }
  });
  const names = [];
  for (let size = 1 << 20; size >= 64; size >>= 2) {
    const name = "filler " + size;
    names.push(name);
    const db = await open(name).catch(() => null);
    if (!db) continue;
    for (let n = 0; await put(db, n, size); n++);
    db.close();
  }
  return names;
});

const emptyStorage = (page, names) => page.evaluate((names) => Promise.all(names.map((name) =>
  new Promise((resolve) => {
    const request = indexedDB.deleteDatabase(name);
    request.onsuccess = request.onerror = () => resolve();
  }))), names);

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `peltrax-drive-${BROWSER}-`));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "peltrax-files-"));
  // Firefox's storage for the page, small enough to fill (in KB); the
  // site's own cache takes about 2 MB of it.
  const prefs = { "dom.quotaManager.temporaryStorage.fixedLimit": 8192 };
  const { server, url } = await serve(SITE, "peltrax");
  let browser = await launch(BROWSER, { profile, prefs });
  try {
    // C: as the build made it; given files on C: at once, and listed.
    let { page, errors } = await open(browser, url);
    await driveIs(page, drive(), "C: as built");
    await step(page, () => give(page, files(dir, [["HELLO.BAT", HELLO], ["data.bin", DATA]])),
               RESCAN);
    await saidIs(page, "HELLO.BAT is on C:, 34 bytes, kept for your next visit. DATA.BIN is " +
                       "on C:, 1,024 bytes, kept for your next visit.", "two files given");
    await driveIs(page, drive(["HELLO.BAT", 34, true], ["DATA.BIN", 1024, true]), "given");
    await step(page, () => typeLine(page, "HELLO"), line("HELLO", "Hello from a file of yours\n"));
    await run(page, "DIR HELLO.BAT");
    assert.match(await transcript(page), /\nHELLO {4}BAT +34 /, "DIR lists HELLO.BAT");

    // Each refused with its sentence, C: as it was.
    const listed = await shown(page);
    const before = await transcript(page);
    for (const [name, size, sentence] of REFUSED) {
      await give(page, files(dir, [[name, Buffer.alloc(size, 0x41)]]));
      await saidIs(page, sentence, name);
      assert.strictEqual(await shown(page), listed, `${name}: C:'s list`);
    }
    assert.strictEqual(await transcript(page), before, "nothing typed for a refused file");

    // The editor: its lines saved with CR LF; a character DOS's keyboard
    // has no key for is refused.
    await page.$eval("#file-name", (e) => { e.value = "t.bat"; });
    await page.$eval("#lines", (e) => { e.value = "@ECHO OFF\nECHO Typed in the page \u00e9"; });
    await page.click("#save");
    await saidIs(page, "Not saved: no key of DOS's US keyboard types \"\u00e9\", which the " +
                       "lines hold.", "a line with \u00e9");
    await page.$eval("#lines", (e) => { e.value = "@ECHO OFF\nECHO Typed in the page"; });
    await step(page, () => page.click("#save"), RESCAN);
    await saidIs(page, "T.BAT is on C:, 35 bytes, kept for your next visit.", "the editor");
    await page.focus("#keyboard");
    await step(page, () => typeLine(page, "T"), line("T", "Typed in the page\n"));
    // A save while the visitor has half a line typed leaves it be: the
    // page types RESCAN after the line the visitor ends. A note of a
    // character not typed stays through the page's RESCAN.
    const save = async (name, lines) => {
      await page.$eval("#file-name", (e, name) => { e.value = name; }, name);
      await page.$eval("#lines", (e, lines) => { e.value = lines; }, lines);
      await page.click("#save");
    };
    await page.keyboard.type("ECHO half");
    await waitForPromptLine(page, PROMPT + "ECHO half");
    await save("U.BAT", "@ECHO Saved while typing");
    await saidIs(page, "U.BAT is on C:, 26 bytes, kept for your next visit.", "a save on a used line");
    await page.focus("#keyboard");
    await step(page, () => page.keyboard.press("Enter"), line("ECHO half", "half\n") + RESCAN);
    const untyped = 'Not typed, as no key of DOS\'s US keyboard makes it: "\u20ac" (U+20AC).';
    await paste(page, "\u20ac");
    await page.waitForFunction((note) => document.getElementById("status").textContent
      .includes(note), { timeout: LIMIT_MS, polling: 50 }, untyped);
    await step(page, () => save("V.BAT", "@ECHO Saved after a paste"), RESCAN);
    assert.ok((await status(page)).includes(untyped), `the note after RESCAN: ${await status(page)}`);
    await page.focus("#keyboard");
    await step(page, () => typeLine(page, "U"), line("U", "Saved while typing\n"));
    assert.ok(!(await status(page)).includes(untyped), "the note after a line typed");
    for (const name of ["U.BAT", "V.BAT"])
      await step(page, () => typeLine(page, "DEL " + name), line("DEL " + name, ""));
    // LOGIN.BAT changed in the editor runs changed, and is the visitor's.
    await page.$$eval("#drive button", (bs) => bs.find((b) => b.ariaLabel === "Edit LOGIN.BAT")
      .click());
    await saidIs(page, "LOGIN.BAT is in the editor.", "LOGIN.BAT");
    await page.$eval("#lines", (e) => { e.value = e.value.replace("GOTO END", "ECHO Changed.\nGOTO END"); });
    await page.click("#save");
    await saidIs(page, "LOGIN.BAT is on C:, 242 bytes, kept for your next visit.", "LOGIN.BAT");
    await page.focus("#keyboard");
    await step(page, async () => (await tryButton(page, "LOGIN")).click(),
               line("LOGIN", "Assign root successfull\nLogin: F:\\ is SYS:PUBLIC\\UTIL.\nChanged.\n"));
    // A file DOS writes is kept too; what went to it is not in the copy.
    await step(page, () => typeLine(page, "ECHO @ECHO Written by DOS> W.BAT"),
               line("ECHO @ECHO Written by DOS> W.BAT", ""));
    const mine = [["HELLO.BAT", 34, true], ["DATA.BIN", 1024, true], ["T.BAT", 35, true],
                  ["LOGIN.BAT", 242, true], ["W.BAT", 22, true]];
    await driveIs(page, drive(...mine).replace(row(["LOGIN.BAT", 227]) + "\n", ""), "DOS wrote");
    const home = [["DATA.BIN", DATA], ["HELLO.BAT", HELLO],
                  ["T.BAT", dos("@ECHO OFF\nECHO Typed in the page\n")],
                  ["W.BAT", dos("@ECHO Written by DOS\n")]];
    await takeHome(page, home);
    assert.deepStrictEqual(errors, []);
    await page.close();

    // After a reload, and after the browser starts again: all on C:,
    // listed by DOS, and the same bytes.
    const again = drive(...mine).replace(row(["LOGIN.BAT", 227]) + "\n", "");
    for (const when of ["reload", "restart"]) {
      if (when === "restart") {
        await browser.close();
        browser = await launch(BROWSER, { profile, prefs });
      }
      ({ page, errors } = await open(browser, url));
      await driveIs(page, again, when);
      await step(page, () => typeLine(page, "W"), line("W", "Written by DOS\n"));
      await run(page, "DIR /B");
      const listed = await transcript(page);
      for (const [name] of mine)
        assert.ok(listed.includes("\n" + name + "\n"),
                  `${when}: DIR lists ${name}: ${JSON.stringify(listed.slice(-600))}`);
      await takeHome(page, home);
      assert.deepStrictEqual(errors, []);
      if (when === "reload") await page.close();
    }

    // A full quota: a file given is refused, one DOS writes stays for
    // this visit only; C: and what was kept are as they were.
    if (BROWSER === "chromium") {
      const cdp = await page.createCDPSession();
      const { usage } = await page.evaluate(() => navigator.storage.estimate());
      await cdp.send("Storage.overrideQuotaForOrigin", { origin: new URL(url).origin,
                                                         quotaSize: usage + 65536 });
    }
    const fillers = await fillStorage(page);
    await give(page, files(dir, [["Q.BIN", Buffer.alloc(4096, 0x51)]]));
    await saidIs(page, "Q.BIN was not saved: this browser's storage for the page is full; " +
                       "nothing on C: changed.", "a full quota");
    await driveIs(page, again, "a full quota");
    await step(page, () => typeLine(page, "ECHO @ECHO Not kept> Q.BAT"),
               line("ECHO @ECHO Not kept> Q.BAT", ""));
    await page.waitForFunction(() => document.getElementById("status").textContent.endsWith(
      " Q.BAT: on C: for this visit only, as this browser's storage for the page is full."),
    { timeout: LIMIT_MS, polling: 50 }).catch(async (e) => assert.fail(`${await status(page)} (${e.message})`));
    await emptyStorage(page, fillers);
    await page.close();
    ({ page, errors } = await open(browser, url));
    await driveIs(page, again, "after a full quota");

    // Start afresh: C: as the build made it.
    await page.click("#afresh");
    await page.waitForFunction(() => document.getElementById("drive").innerText.startsWith("LOGIN.BAT 227 "),
                               { timeout: LIMIT_MS, polling: 50 });
    await ready(page);
    await driveIs(page, drive(), "afresh");
    await page.focus("#keyboard");
    await step(page, () => typeLine(page, "HELLO"), line("HELLO", "Illegal command: HELLO.\n"));
    assert.deepStrictEqual(errors, []);
    await page.close();

    // The manuals come when the first key is typed: one damaged both
    // times is said, and stays empty on C:.
    const damaged = await serve(SITE, "peltrax", { damaged: ["PELTRAX.TXT"] });
    try {
      ({ page, errors } = await open(browser, damaged.url));
      await step(page, () => typeLine(page, "TYPE PELTRAX.TXT"), line("TYPE PELTRAX.TXT", ""));
      assert.match(await status(page), / PELTRAX\.TXT did not load \(empty on C:\): check the /);
      await driveIs(page, drive().replace("PELTRAX.TXT 12,995", "PELTRAX.TXT 0"), "damaged");
      assert.deepStrictEqual(damaged.log.loaded.filter((f) => f.endsWith(".TXT")).sort(),
                             ["NWSIM.TXT", "PELTRAX.TXT", "PELTRAX.TXT"], "the manuals asked for");
      assert.deepStrictEqual(errors, []);
    } finally {
      damaged.server.close();
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(dir, { recursive: true, force: true });
  }
  console.log(`drive C: in ${BROWSER}: given, written, refused, kept and taken home`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
