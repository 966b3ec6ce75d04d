// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The DOS screen on the canvas. Frames come as RGB or RGBA bytes at the
// emulator's frame size; the canvas keeps that size and CSS scales it at
// 4:3. The emulator may report its first size before the page listens,
// so the size it has at start counts as well as every later change.
const screen = document.getElementById("screen");

export function drawScreen(ci) {
  const context = screen.getContext("2d");
  let image = null;
  const resize = (width, height) => {
    if (!width || !height) return;
    screen.width = width;
    screen.height = height;
    image = context.createImageData(width, height);
  };
  ci.events().onFrameSize(resize);
  resize(ci.width(), ci.height());
  ci.events().onFrame((rgb, rgba) => {
    if (!image) return;
    const pixels = image.data;
    if (rgba) {
      pixels.set(rgba.subarray(0, pixels.length));
    } else if (rgb) {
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
