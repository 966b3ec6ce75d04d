// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The files of drive C: as DOS's shell finds them for Tab, from the
// emulator's file tree (C: is the folder c of the emulator's files): a
// mask's matches, folders first, then files, each in the order of
// their names, as DOSBox's drive cache sorts them. The page knows no
// other drive, nor a name that is not a DOS name (DOSBox would give it
// a name of its own), and answers null for them.
const DOS_NAME = /^[A-Z0-9!#$%&'()@^_`{}~-]{1,8}(\.[A-Z0-9!#$%&'()@^_`{}~-]{1,3})?$/;

// Whether name matches DOS's wildcard mask: its name and extension are
// compared apart, each padded with blanks, '?' standing for any
// character and '*' for the rest (DOSBox's WildFileCmp).
function matches(name, mask) {
  const split = (n) => {
    const dot = n.lastIndexOf(".");
    const [base, ext] = dot >= 0 ? [n.slice(0, dot), n.slice(dot + 1)] : [n, ""];
    return [base.slice(0, 8).padEnd(8), ext.slice(0, 3).padEnd(3)];
  };
  const [fileName, fileExt] = split(name.toUpperCase());
  const [maskName, maskExt] = split(mask.toUpperCase());
  const part = (file, wild) => {
    for (let i = 0; i < wild.length; i++) {
      if (wild[i] === "*") return true;
      if (wild[i] !== "?" && wild[i] !== file[i]) return false;
    }
    return true;
  };
  return part(fileName, maskName) && part(fileExt, maskExt);
}

// The folder of tree at path (DOS's names), or undefined when there is
// none; null when a name on the way is not a DOS name.
function folderAt(tree, path) {
  let node = (tree.nodes || []).find((n) => n.name === "c" && n.nodes);
  for (const name of path) {
    if (!node) return undefined;
    if (node.nodes.some((n) => !DOS_NAME.test(n.name.toUpperCase()))) return null;
    node = node.nodes.find((n) => n.nodes && n.name.toUpperCase() === name);
  }
  return node;
}

// What mask (a path on C:, from the folder at, given as the prompt
// shows it) finds in tree: [{ name, dir }] in DOS's order, or null.
export function findFiles(tree, at, mask) {
  let drive = at.drive;
  let rest = mask;
  const m = /^([a-z]):(.*)$/i.exec(mask);
  if (m) [, drive, rest] = [null, m[1].toUpperCase(), m[2]];
  if (drive !== "C" || at.drive !== "C") return null;
  const parts = rest.split(/[\\/]/);
  const pattern = parts.pop();
  const path = rest.startsWith("\\") || rest.startsWith("/") ? []
    : at.path.split("\\").filter(Boolean);
  for (const name of parts.filter(Boolean)) {
    if (name === "..") {
      if (!path.length) return [];
      path.pop();
    } else if (name !== ".") path.push(name.toUpperCase());
  }
  const folder = folderAt(tree, path);
  if (folder === null) return null;
  if (!folder) return [];
  if (folder.nodes.some((n) => !DOS_NAME.test(n.name.toUpperCase()))) return null;
  const found = folder.nodes.map((n) => ({ name: n.name.toUpperCase(), dir: !!n.nodes }))
    .filter((f) => matches(f.name, pattern));
  const order = (a, b) => (b.dir - a.dir) || (a.name < b.name ? -1 : a.name > b.name ? 1 : 0);
  return found.sort(order);
}
