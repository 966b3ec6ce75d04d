// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The DOS screen on the canvas. Frames come as RGB or RGBA bytes at the
// emulator's frame size; the canvas keeps that size and the page's
// style scales it. The emulator may report its first size before the
// page listens, so the size it has at start counts as well as every
// later change. The emulator sends a frame only when the screen has
// changed; while asked to (counting()), each is compared with the one
// before, and one that changed only the cursor (a few rows of one
// character cell) is a blink of the cursor: blinked() is called.
const COLUMNS = 80, ROWS = 25;
const CURSOR_ROWS = 4; // of a character cell's pixels, at most

export function drawScreen(ci, screen, { counting, blinked }) {
  const context = screen.getContext("2d");
  let image = null;
  let before = null; // the frame before, while counting blinks
  const resize = (width, height) => {
    if (!width || !height) return;
    screen.width = width;
    screen.height = height;
    image = context.createImageData(width, height);
    before = null;
  };
  ci.events().onFrameSize(resize);
  resize(ci.width(), ci.height());
  ci.events().onFrame((rgb, rgba) => {
    if (!image) return;
    const pixels = image.data;
    const frame = rgba || rgb;
    if (!frame) return;
    if (counting()) {
      if (before && isBlink(before, frame, rgba ? 4 : 3, image.width, image.height)) blinked();
      before = frame.slice(0, image.width * image.height * (rgba ? 4 : 3));
    } else before = null;
    if (rgba) {
      pixels.set(rgba.subarray(0, pixels.length));
    } else {
      for (let i = 0, j = 0; i < pixels.length; i += 4, j += 3) {
        pixels[i] = rgb[j];
        pixels[i + 1] = rgb[j + 1];
        pixels[i + 2] = rgb[j + 2];
        pixels[i + 3] = 255;
      }
    }
    context.putImageData(image, 0, 0);
  });
}

// Whether frame differs from before (bytes of width x height pixels,
// size bytes each) in some pixels, all within one character cell's
// width and CURSOR_ROWS rows.
function isBlink(before, frame, size, width, height) {
  let x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (let y = 0, i = 0; y < height; y++) {
    for (let x = 0; x < width; x++, i += size) {
      if (before[i] === frame[i] && before[i + 1] === frame[i + 1] &&
          before[i + 2] === frame[i + 2]) continue;
      if (x < x0) x0 = x;
      if (x > x1) x1 = x;
      if (y < y0) y0 = y;
      y1 = y;
    }
  }
  return x1 >= 0 && x1 - x0 < width / COLUMNS && y1 - y0 < CURSOR_ROWS &&
         Math.floor(x0 / (width / COLUMNS)) === Math.floor(x1 / (width / COLUMNS)) &&
         y1 - y0 < height / ROWS;
}
