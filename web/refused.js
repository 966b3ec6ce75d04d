// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The command lines that stop this emulator's DOS, which the page keeps
// from its shell, and what the status says in their place. Tried on the
// emulator's build, each alone after a fresh start: its shell traps
// ("unreachable", "function signature mismatch") when COPY reads from
// the keyboard (COPY CON, CON also among sources joined with +, with a
// path or an extension) and at HELP /ALL's "Press any key", and waits
// for ever, reading no key again, when COPY, TYPE or an input
// redirection reads from the printer (PRN, LPT1) or the expanded
// memory's device (EMMXXXX0). Nothing else tried stops it: TYPE CON,
// MORE, CHOICE, PAUSE, DIR /P, DEL *.*'s question, DATE, TIME, INTRO
// and the other programs on Z: all go on.
const KEYBOARD = ["CON"];
const STUCK = ["PRN", "LPT1", "EMMXXXX0"];
// What to use in place of COPY CON: the one place that names how a
// visitor writes a file here.
const WRITE_FILE = 'to write a file, use the editor under "Your files on C:", or add each of ' +
                   "its lines with ECHO text >> FILE";

// Each [the commands it refuses (name, its arguments, what it reads
// from), what to say of them].
const REFUSED = [
  [(name, args) => name === "COPY" && sources(args).some((f) => KEYBOARD.includes(device(f))),
   `This emulator's shell cannot run COPY from CON here: ${WRITE_FILE}.`],
  [(name, args) => name === "HELP" && /\/ALL\b/i.test(args),
   "This emulator's shell cannot run HELP /ALL here: HELP lists the common commands, " +
   "and a command with /? (DIR /?) tells how to use it."],
  [(name, args, inputs) => [...inputs, ...(name === "COPY" ? sources(args) : []),
                            ...(name === "TYPE" ? words(args) : [])]
    .some((f) => STUCK.includes(device(f))),
   "This emulator's shell cannot read from the printer (PRN, LPT1) or EMMXXXX0 here: " +
   "it would wait for ever, as nothing is there."],
];

// The DOS device a file name names (its name, whatever its folder or
// extension), upper case.
const device = (file) => file.replace(/^.*[\\/]|^[a-z]:/i, "").replace(/\..*$/, "").toUpperCase();

const words = (args) => args.split(/\s+/).filter((w) => w && !w.startsWith("/"));

// COPY's sources: its first file (after its switches), and those joined
// to it with +.
function sources(args) {
  const [first = ""] = words(args.replace(/\/\w+/g, " ").replace(/\s*\+\s*/g, "+"));
  return first.split("+").filter(Boolean);
}

// Each command a line runs: [its name, upper case, its arguments, the
// files its input is redirected from], through a pipe's commands and
// the words that run another (@, LH, LOADHIGH, IF ..., COMMAND /C).
function* commands(line) {
  for (let part of line.split("|")) {
    for (;;) {
      part = part.replace(/^[\s@]+/, "");
      const [, word = "", rest = ""] = /^([^\s/<>=,;+]*)(.*)$/s.exec(part);
      const name = word.replace(/^.*[\\:]/, "").toUpperCase();
      if (name === "LH" || name === "LOADHIGH") {
        part = rest;
      } else if (name === "IF") {
        part = rest.replace(/^\s*(NOT\s+)?(EXIST\s+\S+|ERRORLEVEL\s+\S+|\S*==\S*)/i, "");
      } else if ((name === "COMMAND" || name === "COMMAND.COM") && /\/C/i.test(rest)) {
        part = rest.slice(rest.search(/\/C/i) + 2);
      } else {
        const inputs = [...rest.matchAll(/<\s*([^\s<>|]+)/g)].map((m) => m[1]);
        yield [name, rest.replace(/[<>]+\s*[^\s<>|]*/g, " "), inputs];
        break;
      }
    }
  }
}

// What the status says in place of running line, or null for a line
// that DOS may run.
export function refusal(line) {
  for (const [name, args, inputs] of commands(line))
    for (const [refuses, why] of REFUSED) if (refuses(name, args, inputs)) return why;
  return null;
}
