// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// What PELTRAX's error messages mean, said as DOS shows one: the
// ERRORLEVEL it ends with (what IF ERRORLEVEL tests in a login script)
// and why, as PELTRAX.TXT tables them; in the status line, by the DOS
// screen, until the next command, and under the text copy until the
// next error.
import { note } from "./status.js";

const MEANINGS = [
  [/^Wrong NetWare Shell Version$/, () => [1, "no NetWare shell 3 or later is loaded " +
    "(here: after NWSIM /UNLOAD)"]],
  [/^This program needs a 386 or later$/, () => [1, "the CPU is older than a 386"]],
  [/^ERROR - Path not found!$/, () => [3, "the server has no such directory"]],
  [/^ERROR F OCCURED!$/, () => [15, "no such drive (past Z:, or not mapped)"]],
  [/^ERROR 11 OCCURED!$/, () => [17, "a local drive (A: to C: here) has no root"]],
  [/^ERROR 98 OCCURED!$/, () => [152, "no such volume on the server"]],
  [/^ERROR ([0-9A-F]{1,2}) OCCURED!$/, (m) => [parseInt(m[1], 16), `the shell's own error, ` +
    `code ${m[1]} in hex (NWSIM /FAIL makes one)`]],
];

let shown = null;

export function showMeanings(line) {
  shown = line;
}

// A row DOS showed on its screen: an error message of PELTRAX's, the
// whole row, is explained; the shell's echo of a command line begins
// another command.
export function explain(text) {
  if (/^[A-Z]:\\[^>]*>/.test(text)) note("meaning", null);
  for (const [message, why] of MEANINGS) {
    const m = message.exec(text);
    if (!m) continue;
    const [level, reason] = why(m);
    shown.textContent = `${m[0]} ends PELTRAX with ERRORLEVEL ${level}: ${reason}.`;
    note("meaning", shown.textContent);
    return;
  }
}
