// Loading: the emulator's files, the DOS programs and dosbox.conf, from
// this folder as a static host serves them, with the bytes loaded so
// far in the status line.
import { say } from "./status.js";

const EMULATOR_DIR = "emulators/";
const EMULATOR_FILES = ["emulators.js", "wdosbox-x.js", "wdosbox-x.wasm"];
const DOS_FILES = ["PELTRAX.COM", "NWSIM.COM"];
const CONF = "dosbox.conf";

// The files that the server says it has not (404, 410); a HEAD it
// refuses (405, 501) or cannot answer tells nothing.
async function missing(names) {
  const answers = await Promise.all(names.map((name) =>
    fetch(name, { method: "HEAD" }).then((r) => r.status === 404 || r.status === 410,
                                        () => false)));
  return names.filter((name, i) => answers[i]);
}

// The emulator's loader fetches its files with XMLHttpRequest and says
// nothing of their progress, so the page listens to those requests
// while it loads.
function showDownloads() {
  const progress = new Map();
  const open = XMLHttpRequest.prototype.open;
  XMLHttpRequest.prototype.open = function (method, url) {
    this.addEventListener("progress", (e) => {
      progress.set(url, [e.loaded, e.lengthComputable ? e.total : 0]);
      let loaded = 0, total = 0;
      for (const [l, t] of progress.values()) {
        loaded += l;
        total += t;
      }
      const mb = (n) => (n / 1e6).toFixed(1);
      say(total >= loaded && total > 0
        ? `Loading DOSBox-X: ${mb(loaded)} of ${mb(total)} MB (${Math.floor(100 * loaded / total)}%)`
        : `Loading DOSBox-X: ${mb(loaded)} MB`);
    });
    return open.apply(this, arguments);
  };
  return () => { XMLHttpRequest.prototype.open = open; };
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(src));
    document.head.append(script);
  });
}

async function fetchBytes(name) {
  const answer = await fetch(name);
  if (!answer.ok) throw new Error(`${name}: ${answer.status} ${answer.statusText}`);
  return new Uint8Array(await answer.arrayBuffer());
}

// The emulator started with the DOS programs in C: and dosbox.conf, and
// the conf's text; null when a file is missing, which the status names.
export async function startEmulator() {
  const lost = await missing([...EMULATOR_FILES.map((f) => EMULATOR_DIR + f),
                              ...DOS_FILES, CONF]);
  if (lost.length) {
    say("Missing from the site: " + lost.join(", "), true);
    return null;
  }
  await loadScript(EMULATOR_DIR + "emulators.js");
  const files = await Promise.all(DOS_FILES.map(async (name) =>
    ({ path: "c/" + name, contents: await fetchBytes(name) })));
  const conf = new TextDecoder().decode(await fetchBytes(CONF));
  // Its own folder, or the package would look for its files elsewhere.
  emulators.pathPrefix = new URL(EMULATOR_DIR, location.href).href;
  const loaded = showDownloads();
  try {
    const ci = await emulators.dosboxXWorker(
      [...files, { dosboxConf: conf, jsdosConf: { version: "8" } }]);
    return { ci, conf };
  } finally {
    loaded();
  }
}
