// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// Reading DOS's text screen from its pixels. The emulator draws each
// character cell of its 640 x 400 text screen (80 x 25 cells of 8 x 16
// pixels) in two colours, straight from the VGA font; the autoexec runs
// FONT.COM first, which asks the video BIOS for that font and writes it
// to a file the page reads. The pixels of a cell that differ from its
// top-left pixel then match one glyph (or its inverse, where the glyph
// lights that pixel); the cursor lights its rows 13 and 14 over the
// glyph, and a cell that matches no glyph is read again without them.
export const CELL_W = 8, CELL_H = 16, COLUMNS = 80, ROWS = 25;
export const FONT_SIZE = 256 * CELL_H; // the bytes FONT.COM writes
const CURSOR = [13, 14];

// FONT.COM, 40 bytes: INT 10h AX=1130h BH=06h gives the 8 x 16 font at
// ES:BP; INT 21h creates FONT in the current folder (AH=3Ch), writes the
// 4 096 bytes to it (AH=40h, from DS:DX = ES:BP) and closes it (AH=3Eh).
//   mov ax,1130h / mov bh,6 / int 10h / mov ah,3Ch / xor cx,cx /
//   mov dx,name / int 21h / jc done / xchg bx,ax / push es / pop ds /
//   mov dx,bp / mov cx,1000h / mov ah,40h / int 21h / mov ah,3Eh /
//   int 21h / done: ret / name: db "FONT",0
export const FONT_COM = new Uint8Array([
  0xb8, 0x30, 0x11, 0xb7, 0x06, 0xcd, 0x10, 0xb4, 0x3c, 0x31, 0xc9, 0xba, 0x23, 0x01,
  0xcd, 0x21, 0x72, 0x10, 0x93, 0x06, 0x1f, 0x89, 0xea, 0xb9, 0x00, 0x10, 0xb4, 0x40,
  0xcd, 0x21, 0xb4, 0x3e, 0xcd, 0x21, 0xc3, 0x46, 0x4f, 0x4e, 0x54, 0x00]);

// The PC's characters (code page 437) as Unicode: the control codes as
// the pictures the screen shows for them.
const PC = " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a" +
  "\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190" +
  "\u221f\u2194\u25b2\u25bc" + Array.from({ length: 95 }, (_, i) => String.fromCharCode(32 + i))
    .join("") + "\u2302\u00c7\u00fc\u00e9\u00e2\u00e4\u00e0\u00e5\u00e7\u00ea\u00eb\u00e8" +
  "\u00ef\u00ee\u00ec\u00c4\u00c5\u00c9\u00e6\u00c6\u00f4\u00f6\u00f2\u00fb\u00f9\u00ff" +
  "\u00d6\u00dc\u00a2\u00a3\u00a5\u20a7\u0192\u00e1\u00ed\u00f3\u00fa\u00f1\u00d1\u00aa" +
  "\u00ba\u00bf\u2310\u00ac\u00bd\u00bc\u00a1\u00ab\u00bb\u2591\u2592\u2593\u2502\u2524" +
  "\u2561\u2562\u2556\u2555\u2563\u2551\u2557\u255d\u255c\u255b\u2510\u2514\u2534\u252c" +
  "\u251c\u2500\u253c\u255e\u255f\u255a\u2554\u2569\u2566\u2560\u2550\u256c\u2567\u2568" +
  "\u2564\u2565\u2559\u2558\u2552\u2553\u256b\u256a\u2518\u250c\u2588\u2584\u258c\u2590" +
  "\u2580\u03b1\u00df\u0393\u03c0\u03a3\u03c3\u00b5\u03c4\u03a6\u0398\u03a9\u03b4\u221e" +
  "\u03c6\u03b5\u2229\u2261\u00b1\u2265\u2264\u2320\u2321\u00f7\u2248\u00b0\u2219\u00b7" +
  "\u221a\u207f\u00b2\u25a0\u00a0";

let glyphs = null; // a cell's pixel rows (as a string key) to its character
let cursorGlyphs = null; // the same with the cursor's rows lit

// The font's 256 glyphs of 16 rows; where two read alike, the first of
// the printable ones, then the rest, wins (a blank cell is a space).
export function useFont(font) {
  glyphs = new Map();
  cursorGlyphs = new Map();
  const order = [...Array(256).keys()].sort((a, b) => rank(a) - rank(b));
  for (const code of order) {
    const rows = font.subarray(code * CELL_H, (code + 1) * CELL_H);
    const flip = rows[0] & 0x80 ? 0xff : 0; // the top-left pixel is the glyph's
    const key = (cursor) => String.fromCharCode(...Array.from(rows, (r, y) =>
      CURSOR.includes(y) && cursor ? ~flip & 0xff : r ^ flip));
    const ch = PC[code] === "\u00a0" ? " " : PC[code];
    if (!glyphs.has(key(false))) glyphs.set(key(false), ch);
    if (!cursorGlyphs.has(key(true))) cursorGlyphs.set(key(true), ch);
  }
}

const rank = (code) => (code >= 32 && code < 127 ? 0 : code >= 128 && code < 255 ? 1 : 2);

export const fontRead = () => glyphs !== null;

// The text of row (0 to 24) of a frame of rgb pixels: 80 characters.
export function readRow(rgb, row) {
  let text = "";
  const y0 = row * CELL_H;
  const bytes = new Array(CELL_H);
  for (let col = 0; col < COLUMNS; col++) {
    const x0 = col * CELL_W;
    let i = (y0 * COLUMNS * CELL_W + x0) * 3;
    const r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
    for (let y = 0; y < CELL_H; y++) {
      let bits = 0;
      i = ((y0 + y) * COLUMNS * CELL_W + x0) * 3;
      for (let x = 0; x < CELL_W; x++, i += 3)
        if (rgb[i] !== r || rgb[i + 1] !== g || rgb[i + 2] !== b) bits |= 0x80 >> x;
      bytes[y] = bits;
    }
    const key = String.fromCharCode(...bytes);
    text += glyphs.get(key) ?? cursorGlyphs.get(key) ?? "\ufffd";
  }
  return text;
}
