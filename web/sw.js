// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The page's service worker: it keeps the site's files in a cache named
// by their content, so that the next visit starts from the cache, with
// no network at all. The build writes the files, each with the SHA-256
// of its bytes, and the cache's name into this script: a changed site
// has another worker, which fills a cache of its own and drops the old.
// The texts (licences, notice) are read, not loaded: each is kept once
// read. PELTRAX's source, a download, is left to the network.
"use strict";
const FILES = new Map([/*FILES*/]);
const CACHE = "/*CACHE*/";
const KEPT_WHEN_READ = /\.txt$/;
const OURS = /^peltrax-/; // the caches of this site's workers

const scope = () => self.registration.scope;
// A path of the site, as FILES names it ("" for the folder itself).
const sitePath = (url) => url.pathname.slice(new URL(scope()).pathname.length);

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

// The address the page itself came from: the site's folder or its
// index.html, whichever the visitor opened, which the browser's HTTP
// cache holds under that address only.
async function pageAddress() {
  const windows = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
  for (const w of windows) {
    const url = new URL(w.url);
    url.hash = "";
    if (url.href.startsWith(scope()) && ["", "index.html"].includes(sitePath(url))) return url;
  }
  return new URL("index.html", scope());
}

// A file as the site has it: from the browser's HTTP cache, where the
// page's visit has just left it, unless its bytes are not this site's
// (an older copy); then from the server.
async function fetchChecked(path, hash) {
  const address = path === "index.html" ? await pageAddress() : new URL(path, scope());
  for (const cache of ["force-cache", "reload"]) {
    const answer = await fetch(address, { cache });
    if (!answer.ok) throw new Error(`${path}: ${answer.status} ${answer.statusText}`);
    if (await sha256(await answer.clone().arrayBuffer()) === hash) return answer;
  }
  throw new Error(`${path} is not the file this site was built with`);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all([...FILES].filter(([path]) => !KEPT_WHEN_READ.test(path))
      .map(async ([path, hash]) => cache.put(new URL(path, scope()),
                                             await fetchChecked(path, hash))));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (OURS.test(name) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The site's files from the cache; anything else, and a file not yet
// kept, as the browser would fetch it without this worker.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || !request.url.startsWith(scope())) return;
  let path = sitePath(new URL(request.url));
  if (path === "" && request.mode === "navigate") path = "index.html";
  if (!FILES.has(path)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(new URL(path, scope()));
    if (kept) return kept;
    const answer = await fetch(request);
    if (answer.ok && KEPT_WHEN_READ.test(path))
      await cache.put(new URL(path, scope()), answer.clone());
    return answer;
  })());
});
