// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The page over a returning visitor's visits, in headless chromium or
// firefox, served by scripts/web's own server:
//
//     node test_visits.js SITE_DIR chromium|firefox
//
// The first visit gets every file it loads compressed where the site has
// a copy (the wasm as brotli, typed application/wasm), asks for each
// once, draws DOS's text and leaves the site to the service worker, in a
// cache named by the site's address and its build. A text that comes
// damaged is not kept. Then the server serves a changed site (its
// autoexec says so first): the reload after the change shows it, drawn,
// with every file asked for the changed site's, and its worker's cache
// replaces the old. Then the server ends, and a visit in the same tab,
// with no network at all, shows the changed site again: a download it
// had come for, kept by the worker, saves as it came, and one it had not
// (or a text not read) says that it needs the network. Two builds
// served under one origin each start offline after a visit to both; and
// a wasm that came damaged, then was mended, starts DOS on the next
// reload, though the browser kept the damaged one. With the worker
// installed, an index.html that breaks off or hangs halfway gives the
// kept page; and a changed site served by a host that sends only
// Last-Modified (python3 -m http.server), whose old page the browser's
// cache would still take for fresh, shows on the first visit after the
// change.
"use strict";

const assert = require("assert");
const { execFileSync, spawn } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { launch } = require("../../tools/browser/launch");
const { serveByScript } = require("../../tools/browser/serve_script");
const { keepSaves, saves, sha256 } = require("./support/saves");
const { waitForScreen } = require("./support/screen");
const { serve } = require("./support/server");
const { siteName } = require("./support/site");
const { status } = require("./support/status");
const { READY, transcript } = require("./support/transcript");
const { LIMIT_MS } = require("./support/wait");

const [SITE, BROWSER] = process.argv.slice(2);
const CHANGED = "A changed site.\n";
const ROOT = path.join(__dirname, "..", "..");

// The usage text and the prompt, in the transcript and drawn on the
// DOS screen.
async function usage(page) {
  await page.waitForFunction(
    (ready) => document.getElementById("transcript").textContent.includes(ready),
    { timeout: LIMIT_MS, polling: 50 }, READY).catch(async (e) =>
    assert.fail(`no usage text (${e.message}): ${JSON.stringify(await transcript(page))}, ` +
                `status: ${await status(page)}`));
  await waitForScreen(page);
}

// The names of the caches the page's origin holds, once they are want.
const cachesAre = (page, want) => page.waitForFunction(async (want) =>
  JSON.stringify(await caches.keys()) === JSON.stringify(want),
  { timeout: LIMIT_MS, polling: 100 }, want.sort()).catch(async (e) =>
  assert.fail(`the caches are ${JSON.stringify(await page.evaluate(() => caches.keys()))}, ` +
              `not ${JSON.stringify(want)} (${e.message})`));

// The cache of the build in site, served at url.
const cacheOf = (site, url) => "peltrax " + url + " " +
  /\bBUILD ?= ?"([^"]+)"/.exec(fs.readFileSync(path.join(site, "sw.js"), "utf8"))[1];

const temporary = (name) => fs.mkdtempSync(path.join(os.tmpdir(), `peltrax-${name}-`));

// The site made again, as the build makes it, from the page's sources
// and the site's dosbox.conf with an autoexec that first says CHANGED.
function changedSite() {
  const page = temporary("changed-page");
  const dir = temporary("changed");
  const conf = path.join(page, "dosbox.conf");
  fs.writeFileSync(conf, fs.readFileSync(path.join(SITE, siteName(SITE, "dosbox.conf")), "utf8")
    .replace("@echo off\n", `@echo off\necho ${CHANGED.trim()}\n`));
  const programs = ["PELTRAX.COM", "NWSIM.COM"].map((name) => {
    fs.copyFileSync(path.join(SITE, siteName(SITE, name)), path.join(page, name));
    return path.join(page, name);
  });
  const web = path.join(ROOT, "web");
  const modules = fs.readdirSync(web).filter((f) => f.endsWith(".js") && f !== "sw.js")
    .sort((a, b) => (b === "main.js") - (a === "main.js")).map((f) => path.join(web, f));
  execFileSync("python3", [path.join(web, "site.py"), "--site", dir,
    "--stage", path.join(page, "stage"), "--page", web, "--conf", conf,
    "--emulators", path.join(ROOT, "node_modules", "emulators"),
    "--license", path.join(ROOT, "LICENSE"), "--package", path.join(SITE, "PELTRAX.ZIP"),
    "--image", path.join(SITE, "peltrax.img"),
    "--version", "1.1", "--esbuild", path.join(ROOT, "node_modules", ".bin", "esbuild"),
    "--brotli", "brotli", "--gzip", "gzip", "--programs", ...programs, "--modules", ...modules]);
  fs.rmSync(page, { recursive: true, force: true });
  return dir;
}

// A copy of the site with bytes of one file changed, sent as they are,
// and dated days ago, as a host's file is that a browser may keep a while
// (a tenth of its age) on its own.
function damagedSite(name) {
  const dir = temporary("damaged");
  fs.cpSync(SITE, dir, { recursive: true });
  const file = path.join(dir, name);
  const bytes = fs.readFileSync(file);
  for (let i = bytes.length >> 2; i < Math.min(bytes.length, (bytes.length >> 2) + 4096); i++)
    bytes[i] ^= 0xff;
  fs.writeFileSync(file, bytes);
  const days = new Date(Date.now() - 10 * 86400000);
  fs.utimesSync(file, days, days);
  for (const ext of [".br", ".gz"]) fs.rmSync(file + ext, { force: true });
  return dir;
}

const text = (page, name) => page.evaluate(async (name) => (await fetch(name)).text(), name);

async function returning(browser, changed) {
  const damaged = damagedSite("LICENSE.txt");
  const server = await serveByScript(SITE);
  const page = await browser.newPage();
  try {
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    // A worker's answer that fails, as firefox reports it.
    page.on("console", (m) => {
      if (/respondWith/.test(m.text())) errors.push(m.text());
    });
    await keepSaves(page);
    const answers = new Map();
    page.on("response", (r) => answers.set(new URL(r.url()).pathname, r.headers()));
    const failed = [];
    const fails = (r) => failed.push(`${r.method()} ${r.url()}: ` +
                                     (r.failure() && r.failure().errorText));
    page.on("requestfailed", fails);

    await page.goto(server.url);
    await usage(page);
    const wasm = answers.get("/" + siteName(SITE, "emulators/wdosbox.wasm"));
    assert.ok(wasm, "the page asked for the wasm");
    assert.deepStrictEqual([wasm["content-encoding"], wasm["content-type"], wasm.vary],
                           ["br", "application/wasm", "Accept-Encoding"]);
    // The page's own policy, with the framing rule only a header can
    // carry, and the other rules a page needs as headers.
    const meta = /http-equiv="Content-Security-Policy"\s+content="([^"]*)"/
      .exec(fs.readFileSync(path.join(SITE, "index.html"), "utf8"))[1];
    const top = answers.get("/");
    assert.deepStrictEqual([top["content-security-policy"], top["referrer-policy"],
                            top["x-content-type-options"], wasm["x-content-type-options"]],
                           [meta + "; frame-ancestors 'none'", "no-referrer", "nosniff",
                            "nosniff"]);
    // The service worker has the site once it controls the page: from
    // what the visit loaded, not by asking again. Nothing failed, and no
    // file was asked for twice, looked at (HEAD) or loaded.
    await page.waitForFunction(() => navigator.serviceWorker.controller,
                               { timeout: LIMIT_MS, polling: 50 });
    page.off("requestfailed", fails);
    assert.deepStrictEqual(failed, [], "failed requests");
    const asked = server.requests();
    const paths = asked.map((r) => r.split(" ")[1]);
    assert.deepStrictEqual(paths.filter((p, i) => paths.indexOf(p) !== i), [],
                           `nothing asked twice: ${asked.join(", ")}`);
    assert.ok(asked.every((r) => r.endsWith(" 200")), asked.join(", "));
    await cachesAre(page, [cacheOf(SITE, server.url)]);

    // A text is kept only as the site has it.
    const whole = fs.readFileSync(path.join(SITE, "LICENSE.txt"), "utf8");
    server.swap(damaged);
    assert.notStrictEqual(await text(page, "LICENSE.txt"), whole, "served damaged");
    server.swap(SITE);
    assert.strictEqual(await text(page, "LICENSE.txt"), whole, "not kept damaged");

    // A changed site: the reload after the change shows it, every file
    // of it the changed site's.
    server.swap(changed);
    const before = server.requests().length;
    await page.reload();
    await usage(page);
    assert.ok((await transcript(page)).startsWith(CHANGED), await transcript(page));
    await cachesAre(page, [cacheOf(changed, server.url)]);
    const since = server.requests().slice(before);
    assert.deepStrictEqual(since.filter((r) => {
      const [, where, code] = r.split(" ");
      return !["200", "304"].includes(code) ||
             !fs.existsSync(path.join(changed, decodeURIComponent(where).slice(1) || "index.html"));
    }), [], "what the visit after the change asked for is the changed site's");

    // A download that has come is kept.
    const zip = fs.readFileSync(path.join(changed, "PELTRAX.ZIP"));
    assert.strictEqual(await page.evaluate(async () =>
      (await (await fetch("PELTRAX.ZIP")).arrayBuffer()).byteLength), zip.length);

    // With no server, a visit in the same tab starts the changed site;
    // the download kept saves, one not kept and a text not read say that
    // they need the network.
    await server.close();
    await page.goto(server.url);
    await usage(page);
    assert.ok((await transcript(page)).startsWith(CHANGED), await transcript(page));
    await page.click('a[href="PELTRAX.ZIP"]');
    await page.waitForFunction(() => window.saved.length === 1, { timeout: LIMIT_MS });
    assert.deepStrictEqual(await saves(page), [{ name: "PELTRAX.ZIP", size: zip.length,
      sha256: sha256(zip) }]);
    await page.click('a[href="peltrax.img"]');
    const unkept = "peltrax.img did not download: it needs the network, which does not answer " +
                   "(a download is kept for offline use once it has come).";
    await page.waitForFunction((want) => document.getElementById("take-said").textContent === want,
                               { timeout: LIMIT_MS }, unkept).catch(async (e) =>
      assert.fail(`${await page.$eval("#take-said", (p) => p.textContent)} (${e.message})`));
    assert.deepStrictEqual(await page.evaluate(async () => {
      const answer = await fetch("CHANGELOG.txt");
      return [answer.status, await answer.text()];
    }), [503, "CHANGELOG.txt needs the network, which does not answer: it is kept for " +
              "offline use once it has come.\n"]);
    assert.deepStrictEqual(errors, []);
    return asked.length;
  } finally {
    await page.close();
    await server.close().catch(() => {});
    fs.rmSync(damaged, { recursive: true, force: true });
  }
}

// Two builds under one origin, /two/a/ and /two/b/, each visited once:
// each starts with no server, as its own.
async function twoSites(browser, changed) {
  const dir = temporary("two");
  fs.symlinkSync(path.resolve(SITE), path.join(dir, "a"));
  fs.symlinkSync(path.resolve(changed), path.join(dir, "b"));
  const { server, url } = await serve(dir, "two");
  const page = await browser.newPage();
  try {
    const kept = [];
    for (const [name, site] of [["a", SITE], ["b", changed]]) {
      await page.goto(url + name + "/");
      await usage(page);
      await page.waitForFunction(() => navigator.serviceWorker.controller,
                                 { timeout: LIMIT_MS, polling: 50 });
      kept.push(cacheOf(site, url + name + "/"));
      await cachesAre(page, [...kept]);
    }
    server.close();
    server.closeAllConnections();
    for (const [name, first] of [["a", "NWSIM installed"], ["b", CHANGED]]) {
      await page.goto(url + name + "/");
      await usage(page);
      assert.ok((await transcript(page)).startsWith(first), `${name}: ${await transcript(page)}`);
    }
  } finally {
    await page.close();
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A wasm that comes damaged, asked for twice: the status says so. Mended
// on the server, the next reload starts DOS, though the browser keeps
// the damaged copy, which may be kept for good as its name says.
async function mended(browser) {
  const wasm = siteName(SITE, "emulators/wdosbox.wasm");
  const damaged = damagedSite(wasm);
  const server = await serveByScript(damaged);
  const page = await browser.newPage();
  try {
    await page.goto(server.url);
    await page.waitForFunction((want) =>
      document.getElementById("status").textContent.startsWith(want),
      { timeout: LIMIT_MS, polling: 50 }, `${wasm} did not load: it came damaged twice`)
      .catch(async (e) => assert.fail(`status: ${await status(page)} (${e.message})`));
    server.swap(SITE);
    await page.reload();
    await usage(page);
  } finally {
    await page.close();
    await server.close();
    fs.rmSync(damaged, { recursive: true, force: true });
  }
}

// With the worker installed, an index.html that breaks off halfway, or
// whose second half never comes: the kept page, which starts DOS.
async function keptPage(browser) {
  const { server, url, faults } = await serve(SITE, "kept", { named: true });
  const page = await browser.newPage();
  try {
    await page.goto(url);
    await usage(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller,
                               { timeout: LIMIT_MS, polling: 50 });
    await cachesAre(page, [cacheOf(SITE, url)]);
    for (const fault of [{ cut: ["index.html"] }, { held: "index.html" }]) {
      faults(fault);
      await page.goto(url);
      await usage(page);
    }
  } catch (e) {
    e.message += ` (status: ${await status(page).catch(() => "none")})`;
    throw e;
  } finally {
    await page.close();
    faults({});
    server.closeAllConnections();
    server.close();
  }
}

// A folder that serves site, but for an index.html of its own, dated
// when.
function datedSite(site, when) {
  const dir = temporary("dated");
  for (const entry of fs.readdirSync(site))
    if (entry !== "index.html") fs.symlinkSync(path.resolve(site, entry), path.join(dir, entry));
  fs.copyFileSync(path.join(site, "index.html"), path.join(dir, "index.html"));
  fs.utimesSync(path.join(dir, "index.html"), when, when);
  return dir;
}

// A visit to the site served by python3 -m http.server, which sends
// Last-Modified and no Cache-Control, as a plain static host does, the
// page dated days ago; then the changed site, dated now: the first visit
// after the change shows it.
async function lastModifiedOnly(browser, changed) {
  const root = temporary("plain");
  const old = datedSite(SITE, new Date(Date.now() - 2 * 86400000));
  const now = datedSite(changed, new Date());
  fs.symlinkSync(old, path.join(root, "site"));
  const server = spawn("python3", ["-u", "-m", "http.server", "--bind", "127.0.0.1",
                                   "--directory", root, "0"],
                       { stdio: ["ignore", "pipe", "ignore"] });
  const page = await browser.newPage();
  try {
    const port = await new Promise((resolve, reject) => {
      let out = "";
      server.stdout.on("data", (d) => {
        out += d;
        const m = / port (\d+) /.exec(out);
        if (m) resolve(m[1]);
      });
      server.on("exit", () => reject(new Error(`http.server ended: ${out}`)));
    });
    const url = `http://127.0.0.1:${port}/site/`;
    const top = await new Promise((resolve) => http.get(url, (r) => resolve(r.headers)));
    assert.deepStrictEqual([top["cache-control"], typeof top["last-modified"]],
                           [undefined, "string"], "a host that sends only Last-Modified");
    await page.goto(url);
    await usage(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller,
                               { timeout: LIMIT_MS, polling: 50 });
    await cachesAre(page, [cacheOf(SITE, url)]);
    fs.unlinkSync(path.join(root, "site"));
    fs.symlinkSync(now, path.join(root, "site"));
    await page.goto(url);
    await usage(page);
    assert.ok((await transcript(page)).startsWith(CHANGED), await transcript(page));
  } finally {
    await page.close();
    server.kill();
    for (const dir of [root, old, now]) fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function main() {
  const changed = changedSite();
  const browser = await launch(BROWSER);
  try {
    const asked = await returning(browser, changed);
    await twoSites(browser, changed);
    await mended(browser);
    await keptPage(browser);
    await lastModifiedOnly(browser, changed);
    console.log(`visits in ${BROWSER}: the first compressed, each file asked once ` +
                `(${asked}); a changed site at once, whole; offline; two sites; a wasm mended; ` +
                "the kept page for one cut or hung; a changed site from a plain host");
  } finally {
    await browser.close();
    fs.rmSync(changed, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
