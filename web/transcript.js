// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The text copy: every row the DOS screen showed, in order, read from
// the screen itself (screen.js, font.js): the rows that have left it,
// then the 25 it shows, up to its last that is not blank. Each frame's
// rows are laid against the frame before: the rows that scrolled off
// the top are kept. A row still on the screen may change only where DOS
// writes, at its last rows (the line at the prompt, the row a program
// writes). Where a frame holds nothing of the one before (a TYPE of a
// long file scrolls many rows between two frames; CLS), the rows that
// passed between them come from what DOS wrote to its standard output,
// which the emulator hands the page a line at a time: those of its rows
// that stand before the new frame's first rows. Only that standard
// output also holds what DOS sent to a file; the screen does not, and
// no row of the screen's comes from it.
//
// What DOS writes is spoken: a polite live region hears each row once
// DOS has gone on to the next, but blank rows and the shell's echo of a
// line typed at its prompt, which a screen reader has heard as it was
// typed.
import { COLUMNS, ROWS } from "./font.js";

const SPOKEN_KEPT = 20; // of the live region's last announcements
const OWED_KEPT = 500; // rows of output to find on the screen, at most
const SHELL_ROWS = 3; // the rows a line at the prompt takes, at most
const STILL_MS = 250;
const BLINKING_MS = 2000; // since the cursor's last blink, for it to blink again
const NEAR = 2; // rows that DOS's output may say a scroll is off by

let copy = null; // the scrolling box
let written = null; // the rows that left the screen
let shown = null; // the rows on the screen
let spoken = null;
let keyboard = null;
let rows = Array(ROWS).fill(""); // the screen's, as read: 80 characters each
let laid = Array(ROWS).fill(""); // the screen's rows the copy last took in, trimmed
let still = null; // the timer for a screen that does not blink
let kept = 0; // the rows that left the screen
let wrote = []; // rows of DOS's output since the last frame
let partial = ""; // output that has not ended its line
let echoes = []; // the rows of the shell's echo of a line, not to speak
let owed = []; // the rows of DOS's output not yet found on the screen
let echoNext = false; // the next line DOS writes is the shell's echo
let said = 0; // the rows of the copy heard so far, or passed over
let reading = () => false; // whether the shell reads a line at its prompt
let rowDone = () => {}; // told of each row of the copy once it is done

const trim = (row) => row.trimEnd();
const extent = (list) => { // the rows up to the last that is not blank
  let n = list.length;
  while (n && !trim(list[n - 1])) n--;
  return n;
};

// box scrolls, log takes the rows that left the screen, screenRows the
// screen's, region speaks; atPrompt() says whether the shell reads a
// line, whose rows may change; done(row) hears of each row, in order,
// once the live region has passed it (spoken, or an echo or blank).
export function startTranscript({ box, log, screenRows, region, screenKeyboard, atPrompt,
                                  rowDone: done }) {
  copy = box;
  written = log;
  shown = screenRows;
  spoken = region;
  keyboard = screenKeyboard;
  reading = atPrompt;
  rowDone = done;
}

// DOS starts again: what its screen showed is kept, and the new
// session's screen starts blank.
export function restartTranscript() {
  // The stopped session's last frame may be drawn half: taken only where
  // it lays against the one before.
  take(false);
  const gone = keep(laid.slice(0, extent(laid)));
  if (gone.length) follow(() => written.append(gone.join("\n") + "\n"));
  rows = Array(ROWS).fill("");
  laid = rows.slice();
  shown.textContent = "";
  said = kept;
  wrote = [];
  partial = "";
  echoes = [];
  owed = [];
  echoNext = false;
}

// Keeps the newest row in view: in the copy, and while DOS has the
// keyboard, in the page too (a phone's keyboard or a short window may
// hide the copy).
function follow(update) {
  const following = copy.scrollTop + copy.clientHeight >= copy.scrollHeight - 4;
  update();
  if (!following) return;
  copy.scrollTop = copy.scrollHeight;
  if (document.activeElement === keyboard) shown.scrollIntoView({ block: "nearest" });
}

// A line of DOS's output as its screen's rows show it: the BIOS writes
// each character at the cursor and moves on, to the next row after the
// 80th column; Backspace moves back within its row; a carriage return
// goes to the row's start, a tab to the next eighth column; the bell
// and the emulator's terminal escapes (colours, a cleared screen) leave
// no mark; the other control characters show as the PC's pictures.
const PICTURES = " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640" +
                 "\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191" +
                 "\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc";
export function rowsOf(line) {
  const out = [[]];
  let at = 0;
  const put = (c) => {
    out[out.length - 1][at++] = c;
    if (at === COLUMNS) {
      out.push([]);
      at = 0;
    }
  };
  for (const c of line.replace(/\x1b\[[0-9;?]*[A-Za-z]/g, "")) {
    const code = c.charCodeAt(0);
    if (c === "\b") at = Math.max(0, at - 1);
    else if (c === "\r") at = 0;
    else if (c === "\t") do put(" "); while (at % 8);
    else if (c !== "\x07" && c !== "\x1b") put(code < 32 ? PICTURES[code] : code === 127 ? "\u2302" : c);
  }
  return out.map((r) => trim(Array.from(r, (c) => c || " ").join("")));
}

// DOS wrote text to its standard output: returns its lines that it
// ended, each { line, echo }, echo when the shell echoes a line read at
// its prompt.
export function wroteText(text) {
  partial += text;
  const end = partial.lastIndexOf("\n");
  if (end < 0) return [];
  const lines = partial.slice(0, end + 1).match(/[^\n]*\n/g);
  partial = partial.slice(end + 1);
  const ended = lines.map((line) => {
    const these = rowsOf(line.replace(/\r?\n$/, ""));
    wrote.push(...these);
    const echo = echoNext;
    (echo ? echoes : owed).push(...these.filter(Boolean));
    owed.splice(0, owed.length - OWED_KEPT);
    echoes.splice(0, echoes.length - OWED_KEPT);
    echoNext = false;
    return { line, echo };
  });
  return ended;
}

// The shell ends a line read at its prompt (Enter, Esc): the line it
// writes next is its echo.
export function expectEcho() {
  echoNext = true;
}

// The screen's rows that changed: [[row, text]...]. The emulator draws a
// frame row by row as DOS runs, so a frame may show the top of the
// screen as it was before DOS wrote and the rest as it is after: the
// copy goes by the frame's lowest rows that it knows, and takes rows
// above them that show the screen as it was as they must be by then. A frame that it cannot lay
// against the one before waits until the screen holds still: at the
// cursor's next blink (screen.js), which changes nothing else, or
// STILL_MS after its last change where the cursor does not blink.
export function rowsRead(changed) {
  for (const [r, text] of changed) rows[r] = text;
  take(false);
  clearTimeout(still);
  still = setTimeout(() => {
    // A cursor that blinks will tell, in DOS's time, however slow the
    // emulator is.
    if (Date.now() - blinkedAt > BLINKING_MS) screenStill();
  }, STILL_MS);
}

let blinkedAt = 0;

// The screen holds still: the cursor blinked, or the screen has not
// changed for a while.
export function screenStill(blinked = false) {
  if (blinked) blinkedAt = Date.now();
  clearTimeout(still);
  take(true);
  speak();
}

function take(stable) {
  const now = rows.map(trim);
  if (now.every((r, i) => r === laid[i])) return;
  // A cell that matches no glyph, drawn half before DOS wrote and half
  // after, waits for the next frame.
  if (!stable && now.some((r) => r.includes("\ufffd"))) return;
  const taken = lay(laid, now, stable);
  if (!taken) return;
  laid = taken.rows;
  wrote = [];
  follow(() => {
    if (taken.gone.length) written.append(taken.gone.join("\n") + "\n");
    shown.textContent = laid.slice(0, extent(laid)).join("\n");
  });
}

// Lays the screen's rows now against before (both trimmed): returns the
// rows that left the screen, which are kept, and the screen's rows as
// they stand; null for a frame to pass over.
function lay(before, now, stable) {
  const had = extent(before), has = extent(now);
  // The rows DOS may change in place: its last, or the line at the prompt.
  const open = reading() ? SHELL_ROWS : 1;
  // How far DOS's output says the screen scrolled: it tells apart
  // screens whose rows repeat, and a near-empty one from a long output.
  const guess = had + wrote.length - ROWS;
  const fitting = [];
  for (let s = 0; s < Math.max(had, 1); s++) {
    // The lowest rows that stayed, moved up s rows: from a to b.
    let b = Math.min(has, had - s);
    while (b > 0 && now[b - 1] !== before[b - 1 + s]) b--;
    let a = b;
    while (a > 0 && now[a - 1] === before[a - 1 + s]) a--;
    const text = now.slice(a, b).some(Boolean);
    if (s > 0 ? !text : !text && (b > 0 || guess >= had)) continue;
    // Below them, only the rows DOS writes in place may change, and do
    // not go blank.
    if (had - (b + s) > open) continue;
    let blanked = false;
    for (let i = b + s; i < had; i++) blanked = blanked || (!!before[i] && !now[i - s]);
    if (blanked) continue;
    // Rows above those that stayed that show the screen as it was before
    // it scrolled (all of them, at a lesser scroll) were drawn before DOS
    // wrote: by now they hold the rows that stayed above, moved up.
    const drawnBefore = a > 0 && [...Array(s).keys()].some((t) =>
      now.slice(0, a).every((r, i) => r === before[i + t]));
    // The rows this scroll does not explain, of those both frames hold.
    const unexplained = Math.min(has, had - s) - (b - a) - (drawnBefore ? a : 0);
    fitting.push({ s, a, drawnBefore, unexplained, off: Math.abs(s - guess) });
  }
  // Of the scrolls that fit, those near what DOS's output says (off by a
  // row it has not ended, or one it sent to a file) come first, then the
  // one that explains the most rows, then the nearest: rows that repeat
  // (the same request again) fit other scrolls too.
  const near = fitting.filter((f) => f.off <= NEAR);
  if (!near.length && !stable) return null;
  let best = null;
  for (const f of near.length ? near : fitting)
    if (!best || f.unexplained < best.unexplained ||
        (f.unexplained === best.unexplained && f.off < best.off)) best = f;
  // A frame that shows many rows more than the one before and less scroll
  // than DOS's output says may have been drawn half before DOS scrolled:
  // the next frame, or the screen held still, tells.
  if (best && !stable && best.s < guess && has - (had - best.s) > NEAR) return null;
  if (best) {
    const { s, a, drawnBefore } = best;
    return { gone: keep(before.slice(0, s)),
             rows: now.map((r, i) => (i < a && drawnBefore ? before[i + s] : r)) };
  }
  if (!stable) return null;
  // Nothing of the frame before is left: it went, and so did the rows
  // of DOS's output before the new frame's first. The shell's echo of
  // the line that the frame before ended with is that line, done.
  const gone = before.slice(0, had);
  for (let k = Math.min(SHELL_ROWS, had, wrote.length); k > 0; k--) {
    const line = gone.slice(had - k);
    if (line.every((r, i) => (i < k - 1 ? wrote[i] === r : wrote[i].startsWith(r)))) {
      gone.length = had - k;
      break;
    }
  }
  let from = wrote.length;
  for (let j = Math.max(0, wrote.length - has); j < wrote.length; j++) {
    if (wrote.slice(j).every((r, i) => r === now[i])) {
      from = j;
      break;
    }
  }
  if (from === wrote.length && now[0] && wrote.lastIndexOf(now[0]) >= 0)
    from = wrote.lastIndexOf(now[0]);
  return { gone: keep([...gone, ...wrote.slice(0, from)]), rows: now };
}

const keptRows = []; // the rows that left the screen, in order

function keep(list) {
  keptRows.push(...list);
  kept = keptRows.length;
  return list;
}

// Speaks the rows DOS wrote that the copy has taken in since last time,
// once the screen holds still (a frame drawn while DOS wrote may show a
// row blank that is not) and they are whole: the rows of its output (a row of a line it ended,
// found on the screen; not one of a line sent to a file, which is not),
// and the rows of a program that writes to the screen itself, not blank
// rows nor the shell's echo of a line typed at its prompt. A row at the
// screen's end that neither output nor an echo holds waits while the
// shell reads its line: it is the line being typed.
function speak() {
  const end = kept + extent(laid);
  const heard = [];
  for (; said < end; said++) {
    const row = said < kept ? keptRows[said] : laid[said - kept];
    const output = row ? owed.indexOf(row) : -1;
    const echo = row ? echoes.indexOf(row) : -1;
    if (output >= 0) {
      owed.splice(0, output + 1);
      heard.push(row);
    } else if (echo >= 0) {
      echoes.splice(0, echo + 1);
    } else if (said === end - 1 || (row && reading() && said >= end - SHELL_ROWS)) {
      break; // it may change yet
    } else if (row) heard.push(row);
    rowDone(row);
  }
  if (!heard.length) return;
  const p = document.createElement("p");
  p.textContent = heard.join("\n");
  spoken.append(p);
  while (spoken.childElementCount > SPOKEN_KEPT) spoken.firstElementChild.remove();
}

// Where row (0 to 24) of the screen stands in the copy.
export const copyRow = (row) => kept + row;

// The line the shell reads: the screen's text from { row, column } (a
// row of the copy's) to its last that is not blank, or to the cursor at
// [row, column] of the screen, if later; null once that row has left.
export function textFrom(at, cursor) {
  const first = at.row - kept;
  if (first < 0 || first >= ROWS) return null;
  let end = extent(rows);
  if (cursor) end = Math.max(end, cursor[0] + 1);
  const text = rows.slice(first, end).map((r) => r.padEnd(COLUMNS)).join("")
    .slice(at.column).trimEnd();
  const upTo = cursor ? (cursor[0] - first) * COLUMNS + cursor[1] - at.column : 0;
  return text.padEnd(upTo);
}
