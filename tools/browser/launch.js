// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// Debian's chromium or firefox found and started headless, for the
// browser tests and the page's reports.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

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

module.exports = { launch };
