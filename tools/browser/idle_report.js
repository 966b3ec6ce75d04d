// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// What the page costs at rest: the CPU-seconds the browser's processes
// take over the first SECONDS (default 10) at DOS's prompt, with the
// page in front and nothing typed, served by scripts/web's own server,
// in headless chromium and firefox (or BROWSER), RUNS times each
// (default 3), with the medians; of it, the page's main thread and the
// emulator's worker thread (read from Linux's /proc, by the threads'
// names):
//
//     node tools/browser/idle_report.js SITE_DIR [RUNS [BROWSER [SECONDS]]]
"use strict";

const fs = require("fs");
const path = require("path");
const { launch } = require("./launch");
const { serveByScript } = require("./serve_script");

const [SITE, RUNS = "3", ONLY, SECONDS = "10"] = process.argv.slice(2);
const TICK = 100; // Linux's clock ticks a second (USER_HZ)
// The threads, by name: the page's main thread and the emulator's worker.
const THREADS = {
  chromium: { main: /^(chromium|CrRendererMain)$/, worker: /^DedicatedWorker/ },
  firefox: { main: /^(Isolated Web Co|Web Content|firefox-esr)$/, worker: /^DOM Worker/ },
};

// The processes under pid, and pid.
function tree(pid) {
  const parents = new Map();
  for (const p of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, "utf8");
      parents.set(Number(p), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {
      // gone meanwhile
    }
  }
  const all = [pid];
  for (let i = 0; i < all.length; i++)
    for (const [p, parent] of parents) if (parent === all[i]) all.push(p);
  return all;
}

// The CPU-seconds so far of the processes under pid: all, and by thread name.
function cpu(pid, names) {
  const used = { all: 0, main: 0, worker: 0 };
  for (const p of tree(pid)) {
    let tasks = [];
    try {
      tasks = fs.readdirSync(`/proc/${p}/task`);
    } catch {
      continue;
    }
    for (const t of tasks) {
      try {
        const stat = fs.readFileSync(`/proc/${p}/task/${t}/stat`, "utf8");
        const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
        const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
        const seconds = (Number(fields[11]) + Number(fields[12])) / TICK;
        used.all += seconds;
        // The renderer's main thread carries the page's scripts.
        if (names.main.test(name) && isRenderer(p)) used.main += seconds;
        if (names.worker.test(name)) used.worker += seconds;
      } catch {
        // gone meanwhile
      }
    }
  }
  return used;
}

function isRenderer(pid) {
  try {
    const line = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
    return /--type=renderer|-isForBrowser|tab|contentproc/.test(line);
  } catch {
    return false;
  }
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];

async function once(name, url) {
  const browser = await launch(name);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    await page.goto(url);
    await page.waitForFunction(() => performance.getEntriesByName("usage").length,
                               { timeout: 60000, polling: 50 });
    const pid = browser.process().pid;
    const before = cpu(pid, THREADS[name]);
    await new Promise((resolve) => setTimeout(resolve, Number(SECONDS) * 1000));
    const after = cpu(pid, THREADS[name]);
    const status = await page.$eval("#status", (e) => e.textContent);
    return { all: after.all - before.all, main: after.main - before.main,
             worker: after.worker - before.worker, status };
  } finally {
    await browser.close();
  }
}

async function main() {
  const server = await serveByScript(SITE);
  const { url } = server;
  try {
    for (const name of ONLY ? [ONLY] : ["chromium", "firefox"]) {
      const runs = [];
      for (let i = 0; i < Number(RUNS); i++) {
        const r = await once(name, url);
        runs.push(r);
        console.log(`${name} run ${i + 1}: ${r.all.toFixed(2)} CPU-s in ${SECONDS} s at the ` +
                    `prompt (main thread ${r.main.toFixed(2)}, worker ${r.worker.toFixed(2)}); ` +
                    `status: ${r.status}`);
      }
      const m = (k) => median(runs.map((r) => r[k])).toFixed(2);
      console.log(`${name}, median of ${RUNS}: ${m("all")} CPU-s over the first ${SECONDS} s ` +
                  `at the prompt (main thread ${m("main")}, worker ${m("worker")})`);
    }
  } finally {
    await server.close();
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
