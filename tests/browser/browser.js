// What the browser test and the load report share: a static server for
// the site, Debian's chromium found and started headless, and typing a
// command line on the page's DOS screen.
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
// hidden: site paths to answer 404, as if missing.
function serve(dir, prefix, hidden = []) {
  const log = { loaded: [], served: [], refused: [] };
  const server = http.createServer((req, res) => {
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
    if (req.method === "GET") log.loaded.push(rel || "index.html");
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] ||
                                         "application/octet-stream" });
    res.end(req.method === "HEAD" ? undefined : fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () =>
    resolve({ server, log,
              url: `http://127.0.0.1:${server.address().port}/${prefix}/` })));
}

// Debian's chromium binary itself (its /usr/bin/chromium wrapper script
// prints a warning), PELTRAX_CHROMIUM if set, or a chromium on PATH.
function findChromium() {
  if (process.env.PELTRAX_CHROMIUM) return process.env.PELTRAX_CHROMIUM;
  const candidates = ["/usr/lib/chromium/chromium"];
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const name of ["chromium", "chromium-browser"])
      candidates.push(path.join(dir, name));
  const found = candidates.find((f) => fs.existsSync(f));
  if (!found)
    throw new Error("chromium is not installed (scripts/deps installs " +
                    "Debian's chromium; PELTRAX_CHROMIUM names another)");
  return found;
}

// A headless chromium with a profile of its own, which it removes when
// closed. Without the background-networking flags chromium reaches out
// to Google's hosts at start; as root it starts only without its sandbox.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "peltrax-chromium-"));
  const args = ["--headless=new", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                "--disable-default-apps", "--disable-extensions",
                "--metrics-recording-only", "--no-default-browser-check",
                "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, userDataDir: profile,
    args });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Keys by their place on a US keyboard, as the page sends them to DOS:
// puppeteer's keyboard.type() would leave Shift up.
const SHIFTED = { "?": "Slash", ":": "Semicolon", "_": "Minus", "+": "Equal",
                  ">": "Period", "<": "Comma",
                  "|": "Backslash", '"': "Quote" };
const PLAIN = { " ": "Space", "/": "Slash", ";": "Semicolon", "=": "Equal",
                "\\": "Backslash", "-": "Minus", ".": "Period", ",": "Comma",
                "'": "Quote" };

async function typeLine(page, text) {
  for (const c of text) {
    let code = PLAIN[c] || SHIFTED[c];
    if (/[A-Za-z]/.test(c)) code = "Key" + c.toUpperCase();
    if (/[0-9]/.test(c)) code = "Digit" + c;
    if (!code) throw new Error(`no key for ${JSON.stringify(c)}`);
    const shift = c in SHIFTED || /[A-Z]/.test(c);
    if (shift) await page.keyboard.down("Shift");
    await page.keyboard.press(code);
    if (shift) await page.keyboard.up("Shift");
  }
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
