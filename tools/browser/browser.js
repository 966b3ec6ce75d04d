// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// What the browser tests and the load report share: a static server for
// the site, scripts/web's own server, a slow line in front of either,
// Debian's chromium or firefox found and started headless, the site's
// names of its files, the DOS screen's lit pixels, typing a command
// line on the page's DOS screen, the Try list's buttons and the files
// the page hands over to be saved.
"use strict";

const assert = require("assert");
const { spawn } = require("child_process");
const fs = require("fs");
const http = require("http");
const net = require("net");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript",
                ".wasm": "application/wasm", ".txt": "text/plain; charset=utf-8" };
const CODINGS = [["br", ".br"], ["gzip", ".gz"]];

// Serves dir under http://127.0.0.1:PORT/PREFIX/ and records what was
// asked: loaded (site paths fetched whole), served (also those only
// looked at with HEAD), refused (anything else, answered 404) and
// coding (the Content-Encoding each site path last went with). A file
// goes as its compressed copy, where the site has one, to a browser
// that accepts it, br first, as scripts/web sends it. Options: hidden,
// site paths to answer 404, as if missing; head, the status to answer
// every HEAD with (a server that refuses HEAD: 405); held, a site path
// whose second half waits until release() is called; cut, site paths
// whose answer breaks off halfway; damaged, site paths sent as they are
// with bytes in their middle changed (damage(body) gives where and how
// many: by default 4096 from a quarter in); garbled, site paths sent as
// their brotli copy with bytes in its middle changed, so that it does
// not decode; failing, site paths answered 500; once, to apply each of
// these faults to a file's first request only; headers, more headers
// for every answer; plain, to send every file as it is, as a server
// that knows nothing of the copies. faults(options) sets hidden, held,
// cut, damaged, garbled and failing anew from then on (none where not
// given), and releases what was held. named: to say, as scripts/web
// does, that each file named by its content may be kept for good, and
// every other must be asked again.
function serve(dir, prefix, { hidden = [], head = 200, held = null, cut = [], damaged = [],
                              garbled = [], failing = [], once = false,
                              damage = (body) => [body.length >> 2, 4096],
                              headers = {}, plain = false, named = false } = {}) {
  const log = { loaded: [], served: [], refused: [], coding: {} };
  let release;
  let released = new Promise((resolve) => { release = resolve; });
  const faults = (next) => {
    release();
    released = new Promise((resolve) => { release = resolve; });
    ({ hidden = [], held = null, cut = [], damaged = [], garbled = [], failing = [] } = next);
  };
  const spent = new Set(); // site paths whose fault came, with once
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let rel = decodeURIComponent(url.pathname).slice(prefix.length + 2);
    if (rel === "" || rel.endsWith("/")) rel += "index.html";
    const file = path.join(dir, rel);
    const inside = url.pathname.startsWith(`/${prefix}/`) &&
                   !rel.split("/").includes("..");
    if (!inside || hidden.includes(rel) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      log.refused.push(url.pathname);
      res.writeHead(404).end();
      return;
    }
    log.served.push(rel);
    if (req.method === "HEAD" && head !== 200) {
      res.writeHead(head).end();
      return;
    }
    if (req.method === "GET") log.loaded.push(rel);
    const faulty = (list) => (rel === list || (Array.isArray(list) && list.includes(rel))) &&
                             !(once && spent.has(rel)) && req.method === "GET";
    const fault = ["cut", "damaged", "garbled", "failing", "held"].find((kind) =>
      faulty({ cut, damaged, garbled, failing, held }[kind]));
    if (fault) spent.add(rel);
    if (fault === "failing") {
      res.writeHead(500, { "Content-Type": "text/plain" }).end("failing\n");
      return;
    }
    const accepted = req.headers["accept-encoding"] || "";
    const [coding, copy] = plain || fault === "damaged" ? [] : CODINGS.find(([c, ext]) =>
      new RegExp(`\\b${c}\\b(?!;q=0(\\.0*)?\\b)`).test(accepted) && fs.existsSync(file + ext) &&
      (fault !== "garbled" || c === "br")) || [];
    log.coding[rel] = coding || "identity";
    const body = Buffer.from(fs.readFileSync(copy ? file + copy : file));
    if (fault === "damaged" || fault === "garbled") {
      const [at, n] = fault === "damaged" ? damage(body) : [body.length >> 1, 64];
      for (let i = at; i < Math.min(body.length, at + n); i++) body[i] ^= 0xff;
    }
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file).toLowerCase()] ||
                                         "application/octet-stream",
                         "Content-Length": body.length, "Vary": "Accept-Encoding",
                         ...(coding ? { "Content-Encoding": coding } : {}),
                         ...(named ? { "Cache-Control": /\.[0-9a-f]{8}\.[^./]+$/.test(rel)
                           ? "public, max-age=31536000, immutable" : "no-cache" } : {}),
                         ...headers });
    if (req.method === "HEAD") return res.end();
    if (fault === "cut") {
      res.write(body.subarray(0, body.length >> 1), () => res.destroy());
      return;
    }
    if (fault === "held") {
      res.write(body.subarray(0, body.length >> 1));
      await released;
    }
    res.end(body.subarray(fault === "held" ? body.length >> 1 : 0));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () =>
    resolve({ server, log, release: () => release(), faults,
              url: `http://127.0.0.1:${server.address().port}/${prefix}/` })));
}

// The name in site of a file the page loads, by the file's own name:
// the build names each by its content, NAME.HASH.EXT.
function siteName(site, name) {
  const { dir, name: stem, ext } = path.posix.parse(name);
  const named = new RegExp(`^${stem}\\.[0-9a-f]{8}${ext.replace(".", "\\.")}$`);
  const found = fs.readdirSync(path.join(site, dir)).filter((f) => named.test(f));
  assert.strictEqual(found.length, 1, `${name} in ${site}: ${found}`);
  return path.posix.join(dir, found[0]);
}

// The DOS screen's pixels that are lit, as the page drew them.
function countLit(canvas) {
  const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
  let lit = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i] || data[i + 1] || data[i + 2]) lit++;
  return lit;
}
const litPixels = (page) => page.$eval("#screen", countLit);

// Waits until the DOS screen shows DOS's text: the usage text and the
// list to try light several thousand pixels.
const SCREEN_LIT = 2000;
async function waitForScreen(page, limitMs = 60000) {
  try {
    await page.waitForFunction(`(${countLit})(document.getElementById("screen")) >= ${SCREEN_LIT}`,
                               { timeout: limitMs, polling: 100 });
  } catch (e) {
    throw new Error(`the DOS screen shows ${await litPixels(page)} lit pixels, ` +
                    `not ${SCREEN_LIT} or more (${e.message})`);
  }
}

// scripts/web's own server on a free port, serving site: the script is
// run from a copy of it and of what it runs, in which scripts/deps and
// cmake do nothing (the site is built), with build/web leading to site. Resolves to its address, the requests it logged so far
// (requests(), each "METHOD PATH STATUS"), swap(other), which serves
// another site from then on, and close().
async function serveByScript(site) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "peltrax-web-"));
  for (const dir of ["scripts", "bin", "build", "web"]) fs.mkdirSync(path.join(root, dir));
  // scripts/web, the scripts/configure it calls and its server, as they are.
  for (const name of ["scripts/web", "scripts/configure", "web/serve.py"]) {
    const copy = path.join(root, name);
    fs.copyFileSync(path.join(__dirname, "..", "..", name), copy);
    fs.chmodSync(copy, 0o755);
  }
  for (const f of ["scripts/deps", "bin/cmake"])
    fs.writeFileSync(path.join(root, f), "#!/bin/sh\nexit 0\n", { mode: 0o755 });
  const link = path.join(root, "build", "web");
  fs.symlinkSync(path.resolve(site), link);
  const swap = (other) => {
    fs.unlinkSync(link);
    fs.symlinkSync(path.resolve(other), link);
  };
  const server = spawn(path.join(root, "scripts", "web"), ["0"], {
    env: { ...process.env, PATH: path.join(root, "bin") + path.delimiter + process.env.PATH },
    stdio: ["ignore", "pipe", "pipe"] });
  const logged = [];
  let errors = "";
  server.stderr.on("data", (d) => {
    errors += d;
    const lines = errors.split("\n");
    errors = lines.pop();
    for (const l of lines) {
      const m = /"(\w+) (\S+) HTTP\/[\d.]+" (\d+)/.exec(l);
      if (m) logged.push(`${m[1]} ${m[2]} ${m[3]}`);
    }
  });
  const ended = new Promise((resolve) => server.on("exit", resolve));
  const close = async () => {
    server.kill("SIGINT");
    await ended;
    fs.rmSync(root, { recursive: true, force: true });
  };
  const url = await new Promise((resolve, reject) => {
    let out = "";
    server.stdout.on("data", (d) => {
      out += d;
      const m = / (http:\S+) /.exec(out);
      if (m) resolve(m[1]);
    });
    ended.then(() => reject(new Error(`scripts/web ended before serving: ${out}`)));
  }).catch(async (e) => {
    await close();
    throw e;
  });
  return { url, close, swap, requests: () => [...logged] };
}

// A line from the browser to the server at target (an http URL): each
// connection opened latencyMs late, and what the server sends reaches
// the browser latencyMs later than it left, at most rate bytes a second
// for all connections together (0: as fast as it comes). Counts the
// bytes the server sent through it, headers and all (wire()), and
// resolves to the same URL through the line.
function line(target, { rate = 0, latencyMs = 0 } = {}) {
  const { hostname, port, pathname } = new URL(target);
  let wire = 0;
  let free = 0; // when the line has sent all it was given so far
  const sockets = new Set();
  const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const proxy = net.createServer(async (client) => {
    sockets.add(client);
    client.pause();
    await wait(latencyMs);
    const server = net.connect(port, hostname);
    sockets.add(server);
    // Each piece goes on when it is due, not held back for more.
    client.setNoDelay(true);
    server.setNoDelay(true);
    let ahead = Promise.resolve();
    server.on("data", (chunk) => {
      wire += chunk.length;
      const now = Date.now();
      free = Math.max(free, now) + (rate ? 1000 * chunk.length / rate : 0);
      const due = free + latencyMs;
      const send = () => { if (!client.destroyed) client.write(chunk); };
      ahead = ahead.then(() => due > Date.now() ? wait(due - Date.now()).then(send) : send());
    });
    server.on("end", () => { ahead = ahead.then(() => client.end()); });
    const drop = () => { server.destroy(); client.destroy(); };
    server.on("error", drop);
    client.on("error", drop);
    client.on("close", () => server.destroy());
    client.pipe(server);
    client.resume();
  });
  return new Promise((resolve) => proxy.listen(0, "127.0.0.1", () => resolve({
    url: `http://127.0.0.1:${proxy.address().port}${pathname}`,
    wire: () => wire,
    close: () => {
      for (const s of sockets) s.destroy();
      return new Promise((done) => proxy.close(done));
    },
  })));
}

// Debian's browser binary (its /usr/bin/chromium wrapper script prints
// a warning), PELTRAX_CHROMIUM or PELTRAX_FIREFOX if set, or one on PATH.
const BROWSERS = {
  chromium: { env: "PELTRAX_CHROMIUM", files: ["/usr/lib/chromium/chromium"],
              names: ["chromium", "chromium-browser"] },
  firefox: { env: "PELTRAX_FIREFOX", files: ["/usr/lib/firefox-esr/firefox-esr"],
             names: ["firefox-esr", "firefox"] },
};

function findBrowser(name) {
  const { env, files, names } = BROWSERS[name];
  if (process.env[env]) return process.env[env];
  const candidates = [...files];
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const n of names) candidates.push(path.join(dir, n));
  const found = candidates.find((f) => fs.existsSync(f));
  if (!found)
    throw new Error(`${name} is not installed (scripts/deps installs Debian's ` +
                    `chromium and firefox-esr; ${env} names another)`);
  return found;
}

// A headless chromium or firefox with a profile of its own, which it
// removes when closed, or with profile, a folder the caller keeps (as a
// browser started again finds it); firefox through WebDriver BiDi, with
// prefs, more preferences of its own.
// Without the background-networking flags chromium reaches out to
// Google's hosts at start (puppeteer's own preferences keep firefox from
// reaching out); as root chromium starts only without its sandbox.
async function launch(name = "chromium", { profile: kept = null, prefs = {} } = {}) {
  const profile = kept || fs.mkdtempSync(path.join(os.tmpdir(), `peltrax-${name}-`));
  const options = { browser: name === "chromium" ? "chrome" : name,
                    executablePath: findBrowser(name), headless: true,
                    userDataDir: profile };
  if (name === "chromium") {
    options.args = ["--headless=new", "--disable-gpu", "--disable-quic",
                    "--no-first-run", "--disable-background-networking",
                    "--disable-component-update", "--disable-sync",
                    "--disable-default-apps", "--disable-extensions",
                    "--metrics-recording-only", "--no-default-browser-check",
                    "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"];
    if (process.getuid && process.getuid() === 0) options.args.push("--no-sandbox");
  } else {
    options.protocol = "webDriverBiDi";
    options.extraPrefsFirefox = prefs;
  }
  const browser = await puppeteer.launch(options);
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    if (!kept) fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Types by key value, as both browsers' drivers take it; the page sends
// DOS the US key that makes each character.
async function typeLine(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press("Enter");
}

const transcript = (page) => page.$eval("#transcript", (e) => e.textContent);
const status = (page) => page.$eval("#status", (e) => e.textContent);

// Whether the transcript comes to read base then want (with runs of
// blank lines as one after base, where squeeze is set): "read", or
// "stalled" once it has not changed for stallMs (a loaded machine types
// and answers slowly, but goes on).
async function transcriptReads(page, base, want, squeeze, stallMs) {
  const wait = Math.random(); // this wait's own record of what it saw when
  return (await page.waitForFunction((base, want, squeeze, stallMs, wait) => {
    const t = document.getElementById("transcript").textContent;
    if (!window.peltraxSeen || window.peltraxSeen.wait !== wait)
      window.peltraxSeen = { wait, text: t, at: Date.now() };
    const seen = window.peltraxSeen;
    if (seen.text !== t) Object.assign(seen, { text: t, at: Date.now() });
    const rest = t.slice(base.length);
    if (t.startsWith(base) && (squeeze ? rest.replace(/\n{2,}/g, "\n") : rest) === want)
      return "read";
    return Date.now() - seen.at > stallMs && "stalled";
  }, { timeout: 0, polling: 50 }, base, want, squeeze, stallMs, wait)).jsonValue();
}

// Waits until the transcript reads text, then returns; otherwise throws
// with what it read once it has not changed for stallMs, or as soon as
// stop (a promise) fails.
async function waitForTranscript(page, text, stallMs, stop) {
  let why = "nothing came for " + stallMs + " ms";
  try {
    if (await Promise.race([stop || new Promise(() => {}),
                            transcriptReads(page, "", text, false, stallMs)]) === "read")
      return;
  } catch (e) {
    why = e.message;
  }
  throw new Error(`the transcript is not as expected (${why}):\n` +
                  `--- expected\n${text}\n--- read\n${await transcript(page)}\n` +
                  `--- status: ${await status(page)}`);
}

// Runs act, then waits until the transcript holds, after the lines it
// held, added (which starts with the prompt's line) and then the prompt
// after it, with runs of blank lines as one where squeeze is set;
// otherwise throws with what it added, once the transcript has not
// changed for stallMs.
async function waitForAdded(page, act, added, prompt, stallMs, squeeze = false) {
  const before = await transcript(page);
  const base = before.slice(0, before.lastIndexOf("\n") + 1);
  await act();
  const want = squeeze ? (added + prompt).replace(/\n{2,}/g, "\n") : added + prompt;
  if (await transcriptReads(page, base, want, squeeze, stallMs) === "read") return;
  const now = await transcript(page);
  assert.fail(`the transcript does not add what it should (nothing came for ${stallMs} ms):\n` +
              `--- expected\n${want}\n--- added\n${now.startsWith(base) ? now.slice(base.length) : now}` +
              `\n--- status: ${await status(page)}`);
}

// A paste of text on the DOS screen; Firefox gives a script's paste
// event no text, and the browser then puts it in the textarea.
const paste = (page, text) => page.evaluate((text) => {
  const target = document.getElementById("keyboard");
  const data = new DataTransfer();
  data.setData("text/plain", text);
  if (target.dispatchEvent(new ClipboardEvent("paste", { bubbles: true, cancelable: true,
                                                         clipboardData: data }))) {
    target.value += text;
    target.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertFromPaste" }));
  }
}, text);

// Waits until the transcript's last line (the prompt's, with what is
// typed on it, as the page shows it) is want.
const waitForPromptLine = (page, want, limitMs = 60000) => page.waitForFunction(
  (want) => document.getElementById("transcript").textContent.endsWith("\n" + want),
  { timeout: limitMs, polling: 50 }, want).catch(async (e) =>
  assert.fail(`the prompt line is not ${JSON.stringify(want)} (${e.message}):\n` +
              (await transcript(page)).split("\n").slice(-3).join("\n")));

// Waits until the status line matches want (a RegExp).
const waitForStatus = (page, want, limitMs = 60000) => page.waitForFunction(
  (want) => new RegExp(want).test(document.getElementById("status").textContent),
  { timeout: limitMs, polling: 50 }, want.source).catch(async (e) =>
  assert.fail(`the status reads ${JSON.stringify(await status(page))}, not ${want} (${e.message})`));

// The Try list's button that runs command.
async function tryButton(page, command) {
  const button = (await page.evaluateHandle((command) =>
    [...document.querySelectorAll("#try button")].find((b) => b.textContent === command),
  command)).asElement();
  assert.ok(button, `no Try button runs ${command}`);
  return button;
}

// Files the page hands to the browser to save (a link to a blob:
// address, with download, clicked) are kept in the page instead, each as
// { name, size, sha256 }, which saves() gives; set before the page loads.
// The blob is read as the page made it: its policy lets the page fetch
// no blob: address.
const keepSaves = (page) => page.evaluateOnNewDocument(() => {
  window.saved = [];
  const blobs = new Map();
  const create = URL.createObjectURL;
  URL.createObjectURL = (blob) => {
    const address = create(blob);
    blobs.set(address, blob);
    return address;
  };
  document.addEventListener("click", (event) => {
    const link = event.target.closest && event.target.closest("a[download]");
    if (!link || !blobs.has(link.href)) return;
    event.preventDefault();
    window.saved.push(blobs.get(link.href).arrayBuffer().then(async (bytes) => ({
      name: link.download, size: bytes.byteLength, sha256: Array.from(
        new Uint8Array(await crypto.subtle.digest("SHA-256", bytes)),
        (b) => b.toString(16).padStart(2, "0")).join("") })));
  }, true);
});
const saves = (page) => page.evaluate(() => Promise.all(window.saved));

// A line as the DOS screen's rows show it, 80 characters a row: the
// BIOS moves to the next row as it writes the 80th column, so a line
// that fills its last row has a blank row after it.
const asRows = (text) => text.match(/.{1,80}/g).join("\n") + (text.length % 80 ? "" : "\n");

module.exports = { asRows, tryButton, keepSaves, saves, paste, waitForPromptLine, waitForStatus, serve, serveByScript, siteName, litPixels, waitForScreen, line, launch,
                   typeLine, transcript, status, waitForTranscript, waitForAdded };
