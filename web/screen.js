// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The DOS screen on the canvas. The emulator sends the rows of pixels
// that changed since its last frame, as RGB bytes at its frame size
// (the canvas keeps that size and the page's style scales it); only
// those rows are drawn again, and only the text rows they touch are
// read (font.js). A frame that changes only the cursor's rows of one
// character cell is a blink of the cursor, and tells where the cursor
// is: it costs the page a few hundred pixels, however long DOS rests
// at its prompt. The emulator may report its first size before the
// page listens, so the size it has at start counts as well as every
// later change.
import { CELL_H, CELL_W, COLUMNS, ROWS, fontRead, readRow } from "./font.js";

const TEXT_W = COLUMNS * CELL_W, TEXT_H = ROWS * CELL_H;
const CURSOR_TOP = 13, CURSOR_BOTTOM = 14; // of a cell's rows

// ci's frames go to screen (a canvas); rowsRead([[row, text]...])
// hears of the text rows that changed, blinked(row, column) of each
// blink. Returns a function that reads the whole screen again (once the
// font has come).
export function drawScreen(ci, screen, { rowsRead, blinked }) {
  const context = screen.getContext("2d");
  let image = null;
  let last = null; // the last frame's pixels
  let unread = true; // no frame of this size has been drawn and read whole
  let lines = null; // what changed in the frame being handed over
  const resize = (width, height) => {
    if (!width || !height) return;
    screen.width = width;
    screen.height = height;
    image = context.createImageData(width, height);
    lines = null;
    unread = true;
  };
  ci.events().onFrameSize(resize);
  resize(ci.width(), ci.height());
  // The emulator's own handler of a frame's rows, which the page wraps
  // (internals.js checks that it is there) to learn which rows changed.
  const onLines = ci.onFrameLines;
  ci.onFrameLines = (changed, rgba) => {
    lines = changed;
    onLines.call(ci, changed, rgba);
    lines = null;
  };
  ci.events().onFrame((rgb) => {
    if (!image || !rgb) return;
    last = rgb;
    const { width, height } = image;
    // The pixel rows that changed, as [first, end) spans; all when the
    // page does not know, or has not drawn this size of frame yet.
    const spans = lines && !unread ? lines.map((l) => [l.start, l.start + l.heapu8.length / (3 * width)])
      : [[0, height]];
    const text = width === TEXT_W && height === TEXT_H;
    const blink = text && isBlink(spans, image.data, rgb, width);
    for (const [from, to] of spans) {
      const pixels = image.data;
      for (let i = from * width * 4, j = from * width * 3, end = to * width * 4; i < end;
           i += 4, j += 3) {
        pixels[i] = rgb[j];
        pixels[i + 1] = rgb[j + 1];
        pixels[i + 2] = rgb[j + 2];
        pixels[i + 3] = 255;
      }
      context.putImageData(image, 0, 0, 0, from, width, to - from);
    }
    if (!text || fontRead()) unread = false;
    if (text && fontRead() && spans.length === 1 && spans[0][1] === height && !spans[0][0])
      readAll();
    else if (!blink && text && fontRead()) {
      const rows = new Set();
      for (const [from, to] of spans)
        for (let r = Math.floor(from / CELL_H); r * CELL_H < to && r < ROWS; r++) rows.add(r);
      rowsRead([...rows].map((r) => [r, readRow(rgb, r)]));
    }
    if (blink) blinked(...blink);
  });
  const readAll = () => {
    if (!last || image.width !== TEXT_W || image.height !== TEXT_H) return;
    unread = false;
    rowsRead([...Array(ROWS).keys()].map((r) => [r, readRow(last, r)]));
  };
  return readAll;
}

// The cell [row, column] whose cursor rows alone changed (from before,
// RGBA, to rgb), or null.
function isBlink(spans, before, rgb, width) {
  const row = Math.floor(spans[0][0] / CELL_H);
  if (!spans.every(([from, to]) => from >= row * CELL_H + CURSOR_TOP &&
                                   to <= row * CELL_H + CURSOR_BOTTOM + 1)) return null;
  let first = width, last = -1;
  for (const [from, to] of spans) {
    for (let x = 0; x < width; x++) {
      for (let y = from; y < to; y++) {
        const i = y * width + x;
        if (before[4 * i] !== rgb[3 * i] || before[4 * i + 1] !== rgb[3 * i + 1] ||
            before[4 * i + 2] !== rgb[3 * i + 2]) {
          first = Math.min(first, x);
          last = Math.max(last, x);
        }
      }
    }
  }
  const column = Math.floor(first / CELL_W);
  return last >= 0 && Math.floor(last / CELL_W) === column ? [row, column] : null;
}
