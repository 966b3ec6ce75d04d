// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// scripts/web's own server, run from a copy of the scripts on a free
// port, serving a built site, for the browser tests and the page's
// reports.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

// scripts/web's own server on a free port, serving site: the script is
// run from a copy of it and of what it runs, in which scripts/deps and
// cmake do nothing (the site is built), with build/web leading to site.
// Resolves to its address, the requests it logged so far (requests(),
// each "METHOD PATH STATUS"), swap(other), which serves another site
// from then on, and close().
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

module.exports = { serveByScript };
