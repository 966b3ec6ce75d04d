// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// SHA-256, as hex, of the files the page loads, to check them against
// the build's: of bytes at once, or of a download as it comes (the
// wasm, which is compiled as it arrives). Written out here: the
// browser's own (crypto.subtle) is there only in a secure context, and
// a page served over plain http from another host is not one.

// The constants as the standard defines them: the first 32 bits of the
// fractions of the cube roots of the first 64 primes (K) and of the
// square roots of the first 8 (the first hash). Each fraction lies over
// 0.005 of its last bit from a whole one, so any engine's roots give
// them exactly.
const PRIMES = [];
for (let n = 2; PRIMES.length < 64; n++) if (PRIMES.every((p) => n % p)) PRIMES.push(n);
const bits = (root) => ((root % 1) * 2 ** 32) >>> 0;
const K = Uint32Array.from(PRIMES, (p) => bits(Math.cbrt(p)));
const FIRST = PRIMES.slice(0, 8).map((p) => bits(Math.sqrt(p)));

const rotr = (x, n) => (x >>> n) | (x << (32 - n));

// A hash fed bytes a piece at a time (add), then ended (hex).
export function hasher() {
  const h = Uint32Array.from(FIRST);
  const w = new Uint32Array(64);
  const block = new Uint8Array(64);
  const view = new DataView(block.buffer);
  let filled = 0;
  let length = 0;

  function compress() {
    for (let i = 0; i < 16; i++) w[i] = view.getUint32(4 * i);
    for (let i = 16; i < 64; i++) {
      const s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >>> 3);
      const s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >>> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    let [a, b, c, d, e, f, g, k] = h;
    for (let i = 0; i < 64; i++) {
      const t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
      const t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      [k, g, f, e, d, c, b, a] = [g, f, e, (d + t1) | 0, c, b, a, (t1 + t2) | 0];
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d;
    h[4] += e; h[5] += f; h[6] += g; h[7] += k;
  }

  function add(bytes) {
    for (let i = 0; i < bytes.length;) {
      const n = Math.min(64 - filled, bytes.length - i);
      block.set(bytes.subarray(i, i + n), filled);
      filled += n;
      i += n;
      if (filled === 64) {
        compress();
        filled = 0;
      }
    }
  }

  return {
    add(bytes) {
      length += bytes.length;
      add(bytes);
    },
    // The message, a 1 bit, zeros and its length in bits: whole blocks.
    hex() {
      const tail = new Uint8Array(((119 - filled) & 63) + 9);
      const end = new DataView(tail.buffer);
      tail[0] = 0x80;
      end.setUint32(tail.length - 8, Math.floor(length / 0x20000000));
      end.setUint32(tail.length - 4, length * 8);
      add(tail);
      return Array.from(h, (x) => x.toString(16).padStart(8, "0")).join("");
    },
  };
}

export function sha256(bytes) {
  const hash = hasher();
  hash.add(bytes);
  return hash.hex();
}
