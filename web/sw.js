// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The page's service worker: it keeps the site's files for the next
// visit, so that it starts with no network at all. The build writes the
// files, each with the SHA-256 of its bytes, and a hash of them all
// into this script, so a changed site has another worker. Every file
// the page loads but index.html is named by its content, so the
// index.html that a visit gets decides every file of it: asked of the
// network first, it is the newest whenever all of it comes in time,
// and the kept one otherwise. Each worker keeps its files in a cache of
// its own, named by the site's address and the build; it drops the
// other caches of the same address once its own is complete, and leaves
// those of other sites of the origin alone. The texts (licences, notice,
// manuals) and the downloads (the zips, the floppy image, each 1.5 MB at
// most) are read, not loaded: each is kept once read, if it came whole.
// One not kept yet, asked for with no network, is answered with a text
// that says it needs the network (the page says so for a download).
"use strict";
const FILES = new Map([/*FILES*/]);
const BUILD = "/*BUILD*/";
const PAGE_WAIT_MS = 3000; // for the network's index.html, before the kept one
const KEPT_WHEN_READ = /\.(txt|zip|img)$/i;

const scope = self.registration.scope;
const OURS = `peltrax ${scope} `; // the caches of this site's workers
const CACHE = OURS + BUILD;
// A path of the site, as FILES names it ("" for the folder itself).
const sitePath = (url) => url.pathname.slice(new URL(scope).pathname.length);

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
    if (url.href.startsWith(scope) && ["", "index.html"].includes(sitePath(url))) return url;
  }
  return new URL("index.html", scope);
}

// A file as the site has it: from the browser's HTTP cache, where the
// page's visit has just left it, unless its bytes are not this site's
// (an older copy, or a damaged one); then from the server.
async function fetchChecked(path, hash) {
  const address = path === "index.html" ? await pageAddress() : new URL(path, scope);
  for (const cache of ["force-cache", "reload"]) {
    const answer = await fetch(address, { cache });
    if (!answer.ok) throw new Error(`${path}: ${answer.status} ${answer.statusText}`);
    if (await sha256(await answer.clone().arrayBuffer()) === hash) return answer;
  }
  throw new Error(`${path} is not the file this site was built with`);
}

// A cache that did not fill is dropped: the next visit tries again.
self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      await Promise.all([...FILES].filter(([path]) => !KEPT_WHEN_READ.test(path))
        .map(async ([path, hash]) => cache.put(new URL(path, scope),
                                               await fetchChecked(path, hash))));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(OURS) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The page from the network if all of it comes in time (a redirect goes
// to the browser), else the kept one, if any. All of it: to its end tag,
// as a compressed body cut short may come without an error (Firefox).
// The browser's HTTP cache is made to ask the server: a host that sends
// no Cache-Control would otherwise leave the page's age to the cache's
// own guess.
async function page(request) {
  const network = fetch(request, { cache: "no-cache" }).then(async (answer) => {
    if (!answer.ok) return answer;
    const body = await answer.arrayBuffer();
    if (!/<\/html>\s*$/.test(new TextDecoder().decode(body.slice(-16)))) return null;
    const { status, statusText, headers } = answer;
    return new Response(body, { status, statusText, headers });
  }).catch(() => null);
  const late = new Promise((resolve) => setTimeout(resolve, PAGE_WAIT_MS, null));
  const answer = await Promise.race([network, late]);
  if (answer && (answer.ok || answer.type === "opaqueredirect")) return answer;
  const kept = await (await caches.open(CACHE)).match(new URL("index.html", scope));
  return kept || (await network) || Response.error();
}

// A file of the site from the cache; one not kept yet as the browser
// would fetch it without this worker, and a text or a download kept if
// it came whole.
async function file(path, request) {
  const cache = await caches.open(CACHE);
  const address = new URL(path, scope);
  const kept = await cache.match(address);
  if (kept) return kept;
  let answer;
  try {
    answer = await fetch(request);
  } catch {
    return new Response(`${path} needs the network, which does not answer: it is kept ` +
                        "for offline use once it has come.\n",
                        { status: 503, statusText: "Needs the network",
                          headers: { "Content-Type": "text/plain; charset=utf-8" } });
  }
  if (answer.ok && KEPT_WHEN_READ.test(path) &&
      await sha256(await answer.clone().arrayBuffer()) === FILES.get(path))
    await cache.put(address, answer.clone()).catch(() => {}); // kept another time
  return answer;
}

// Anything else, a file of another build among them, is left to the
// browser.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || !request.url.startsWith(scope)) return;
  const path = sitePath(new URL(request.url));
  if (request.mode === "navigate" && ["", "index.html"].includes(path))
    event.respondWith(page(request));
  else if (FILES.has(path)) event.respondWith(file(path, request));
});
