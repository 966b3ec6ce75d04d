// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The visitor's files on C:, on the page (cdrive.js keeps them): a file
// given to the page (its file input, or dropped anywhere on it) goes
// onto C:, the editor writes a text file's name and lines (saved with
// DOS's CR LF line ends), the list takes any file of C: home, and Start
// afresh forgets the visitor's files and starts DOS again as built.
// What each did is said in one sentence, beside the files and in the
// status line.
import { forgetC, listC, listNew, readC, refusal, saveC } from "./cdrive.js";
import { saveAs } from "./downloads.js";
import { typeable } from "./keycodes.js";
import { note } from "./status.js";

let page = null;
const gone = (path) => `${path} is no longer on C:.`;

export function tell(text) {
  if (!text) return;
  page.filesSaid.textContent = text;
  note("files", text);
}

const button = (text, act, label) => {
  const b = document.createElement("button");
  b.textContent = text;
  if (label) b.setAttribute("aria-label", label);
  b.addEventListener("click", act);
  return b;
};

// C:'s files, each a button that takes it home, with its size, and Edit
// for a text file of the visitor's.
export async function showC() {
  page.drive.replaceChildren(...(await listC()).map(({ path, size, kept }) => {
    const row = document.createElement("li");
    const take = async () => {
      const got = await readC(path);
      if (got) saveAs(path.replace(/.*\//, ""), got);
      else tell(gone(path));
    };
    row.append(button(path, take),
               ` ${size.toLocaleString("en-US")} bytes${kept ? ", yours, kept" : ""} `);
    if (/^[^/]*\.(BAT|TXT)$/.test(path) && !refusal(path, 0))
      row.append(button("Edit", async () => tell(await edit(path)), "Edit " + path));
    return row;
  }));
}

// A file of C: into the editor: its lines, if it is plain text (a last
// Ctrl+Z dropped); resolves to what was done, in a sentence.
async function edit(path) {
  const text = await readC(path);
  if (!text) return gone(path);
  const end = text.length && text[text.length - 1] === 0x1a ? text.length - 1 : text.length;
  if (!text.subarray(0, end).every((b) => b === 9 || b === 10 || b === 13 || (b > 31 && b < 127)))
    return `${path} is not plain text: take it home instead.`;
  page.fileName.value = path;
  page.lines.value = new TextDecoder().decode(text.subarray(0, end)).replace(/\r\n?/g, "\n")
    .replace(/\n$/, "");
  return `${path} is in the editor.`;
}

// The editor's lines as DOS's text, each ending in CR LF.
async function save() {
  const { text, untyped } = typeable(page.lines.value);
  if (untyped.length)
    return tell("Not saved: no key of DOS's US keyboard types " +
                untyped.map((c) => JSON.stringify(c)).join(", ") + ", which the lines hold.");
  let dos = text.replace(/\n/g, "\r\n");
  if (dos && !dos.endsWith("\r\n")) dos += "\r\n";
  tell(await saveC(page.fileName.value, Uint8Array.from(dos, (c) => c.charCodeAt(0))));
  listNew();
  await showC();
}

async function give(files) {
  const said = [];
  for (const file of files)
    said.push(refusal(file.name, file.size) ||
              await saveC(file.name, new Uint8Array(await file.arrayBuffer())));
  tell(said.join(" "));
  listNew();
  await showC();
}

export function listenForFiles(elements) {
  page = elements;
  page.give.addEventListener("change", async () => {
    await give([...page.give.files]);
    page.give.value = "";
  });
  page.save.addEventListener("click", save);
  page.afresh.addEventListener("click", async () => {
    if (!confirm("Forget your files on C: and start DOS again as the page has it?")) return;
    await forgetC();
    location.reload();
  });
  // A file dropped anywhere on the page.
  const carries = (event) => [...event.dataTransfer.types].includes("Files");
  document.addEventListener("dragover", (event) => {
    if (!carries(event)) return;
    event.preventDefault();
    document.body.classList.add("dropping");
  });
  for (const type of ["dragleave", "drop"])
    document.addEventListener(type, () => document.body.classList.remove("dropping"));
  document.addEventListener("drop", (event) => {
    if (!carries(event)) return;
    event.preventDefault();
    give([...event.dataTransfer.files]);
  });
}

// DOS runs: the list shows C:, and the editor LOGIN.BAT, unless the
// visitor has begun to write.
export async function showDrive() {
  await showC();
  if (!page.lines.value) await edit("LOGIN.BAT");
}
