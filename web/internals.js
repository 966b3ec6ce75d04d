// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// What the page takes from the emulator beyond its published interface
// (the package's .d.ts), all of emulators 8.4.2's: the loader's cache of
// compiled modules (window.compiled, which load.js fills with the wasm
// it compiled), and of the command interface the key events stamped with
// its own clock (addKey, startedAt), its handler of a frame's changed
// rows (onFrameLines, screen.js) and its worker's end (transport.exit,
// for a worker whose DOS has trapped). Each is checked as the page
// starts, so that another version of the package fails with one clear
// line instead of misbehaving.
const LOADER = { "window.compiled": () => typeof window.compiled === "object" && window.compiled };
const INTERFACE = {
  "ci.addKey": (ci) => typeof ci.addKey === "function",
  "ci.startedAt": (ci) => typeof ci.startedAt === "number",
  "ci.onFrameLines": (ci) => typeof ci.onFrameLines === "function",
  "ci.transport.exit": (ci) => typeof (ci.transport && ci.transport.exit) === "function",
};

function check(table, what) {
  const lacking = Object.keys(table).filter((name) => !table[name](what));
  if (lacking.length)
    throw new Error(`The emulator's files, emulators ${window.emulators && emulators.version}, ` +
                    `lack what this page takes from emulators 8.4.2: ${lacking.join(", ")}.`);
}

// Throws, with the line to say, where the loader lacks what the page uses.
export const checkLoader = () => check(LOADER, null);

// The same for a command interface.
export const checkInterface = (ci) => check(INTERFACE, ci);
