// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// A static server for the browser tests, which serves a built site
// from a sub-folder and breaks it on demand: files missing, cut, hung,
// damaged or failing. It types and compresses what it sends as
// scripts/web's server does, from that server's own table.
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const path = require("path");

// web/serve.py's types, the type of the rest, its codings in the order
// preferred, the pattern of a name that holds its content's hash and
// how long such a file may be kept.
const SERVED = JSON.parse(execFileSync("python3", ["-B", "-c", `
import json, sys
sys.path.insert(0, sys.argv[1])
import serve
print(json.dumps({"types": serve.TYPES, "bytes": serve.BYTES, "codings": serve.CODINGS,
                  "named": serve.NAMED.pattern, "kept": serve.KEPT}))
`, path.join(__dirname, "..", "..", "..", "web")], { encoding: "utf8" }));

// Serves dir under http://127.0.0.1:PORT/PREFIX/ and records what was
// asked: loaded (site paths fetched whole), refused (anything else,
// answered 404) and coding (the Content-Encoding each site path last went with). A file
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
  const log = { loaded: [], refused: [], coding: {} };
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
    const [coding, copy] = plain || fault === "damaged" ? [] : SERVED.codings.find(([c, ext]) =>
      new RegExp(`\\b${c}\\b(?!;q=0(\\.0*)?\\b)`).test(accepted) && fs.existsSync(file + ext) &&
      (fault !== "garbled" || c === "br")) || [];
    log.coding[rel] = coding || "identity";
    const body = Buffer.from(fs.readFileSync(copy ? file + copy : file));
    if (fault === "damaged" || fault === "garbled") {
      const [at, n] = fault === "damaged" ? damage(body) : [body.length >> 1, 64];
      for (let i = at; i < Math.min(body.length, at + n); i++) body[i] ^= 0xff;
    }
    res.writeHead(200, { "Content-Type": SERVED.types[path.extname(file).toLowerCase()] ||
                                         SERVED.bytes,
                         "Content-Length": body.length, "Vary": "Accept-Encoding",
                         ...(coding ? { "Content-Encoding": coding } : {}),
                         ...(named ? { "Cache-Control": new RegExp(SERVED.named).test(rel)
                           ? SERVED.kept : "no-cache" } : {}),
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

module.exports = { serve };
