// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// Files the page hands to the browser to save: one of C:'s, or one of
// the release's downloads, which the page fetches itself (through the
// service worker, which keeps each once it has come), so that one that
// does not come, offline and not kept yet, is said in a sentence rather
// than failing without a word.
const KEEP_MS = 60000; // a file's address, for the browser to begin saving it

export function saveAs(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  setTimeout(() => URL.revokeObjectURL(url), KEEP_MS);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
}

// links: the release's downloads; tell(text) says why one did not come.
export function listenForDownloads(links, tell) {
  for (const link of links) {
    link.addEventListener("click", async (event) => {
      event.preventDefault();
      const name = link.getAttribute("href");
      let answer = null;
      try {
        answer = await fetch(name);
      } catch {
        // said below
      }
      if (answer && answer.ok) saveAs(name, new Uint8Array(await answer.arrayBuffer()));
      else tell(`${name} did not download: ` + (!answer || answer.status === 503
        ? "it needs the network, which does not answer (a download is kept for offline use " +
          "once it has come)."
        : `the server answered ${answer.status} ${answer.statusText}.`));
    });
  }
}
