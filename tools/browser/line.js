// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// A slow line between the browser and a server, which counts the bytes
// the server sends, for the page's load report.
"use strict";

const net = require("net");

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

module.exports = { line };
