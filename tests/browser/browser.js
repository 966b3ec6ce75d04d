// What the browser test and the load report share: a static server for
// the site, Debian's chromium or firefox found and started headless, and
// typing a command line on the page's DOS screen.
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript",
                ".wasm": "application/wasm", ".txt": "text/plain; charset=utf-8" };

// Serves dir under http://127.0.0.1:PORT/PREFIX/ and records what was
// asked: loaded (site paths fetched whole), served (also those only
// looked at with HEAD) and refused (anything else, answered 404).
// Options: hidden, site paths to answer 404, as if missing; head, the
// status to answer every HEAD with (a server that refuses HEAD: 405);
// held, a site path whose second half waits until release() is called.
function serve(dir, prefix, { hidden = [], head = 200, held = null } = {}) {
  const log = { loaded: [], served: [], refused: [] };
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    const rel = decodeURIComponent(url.pathname).slice(prefix.length + 2);
    const file = path.join(dir, rel || "index.html");
    const inside = url.pathname.startsWith(`/${prefix}/`) &&
                   !rel.split("/").includes("..");
    if (!inside || hidden.includes(rel) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      log.refused.push(url.pathname);
      res.writeHead(404).end();
      return;
    }
    log.served.push(rel || "index.html");
    if (req.method === "HEAD" && head !== 200) {
      res.writeHead(head).end();
      return;
    }
    if (req.method === "GET") log.loaded.push(rel || "index.html");
    const body = fs.readFileSync(file);
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] ||
                                         "application/octet-stream",
                         "Content-Length": body.length });
    if (req.method === "HEAD") return res.end();
    if (rel === held) {
      res.write(body.subarray(0, body.length >> 1));
      await released;
    }
    res.end(body.subarray(rel === held ? body.length >> 1 : 0));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () =>
    resolve({ server, log, release,
              url: `http://127.0.0.1:${server.address().port}/${prefix}/` })));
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
// removes when closed; firefox through WebDriver BiDi. Without the
// background-networking flags chromium reaches out to Google's hosts at
// start (puppeteer's own preferences keep firefox from reaching out);
// as root chromium starts only without its sandbox.
async function launch(name = "chromium") {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `peltrax-${name}-`));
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
  }
  const browser = await puppeteer.launch(options);
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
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

// Waits until the transcript reads text, then returns; otherwise throws
// with what it read after limitMs, or as soon as stop (a promise) fails.
async function waitForTranscript(page, text, limitMs, stop) {
  try {
    await Promise.race([stop, page.waitForFunction(
      (want) => document.getElementById("transcript").textContent === want,
      { timeout: limitMs, polling: 50 }, text)]);
  } catch (e) {
    throw new Error(`the transcript is not as expected (${e.message}):\n` +
                    `--- expected\n${text}\n--- read\n${await transcript(page)}\n` +
                    `--- status: ${await status(page)}`);
  }
}

module.exports = { serve, launch, typeLine, transcript, status,
                   waitForTranscript };
