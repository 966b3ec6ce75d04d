// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// Full screen for the DOS screen, with its keys: the browser's own where
// it lets the page have it, else the page's, a layer over the rest.
const machine = document.getElementById("machine");
const button = document.getElementById("full");
const leave = document.getElementById("leave");
const keyboard = document.getElementById("keyboard");

function show(full) {
  button.textContent = full ? "Leave full screen" : "Full screen";
}

async function toggle() {
  if (document.fullscreenElement) await document.exitFullscreen();
  else if (machine.classList.contains("full")) {
    machine.classList.remove("full");
    show(false);
  } else {
    try {
      await machine.requestFullscreen();
    } catch {
      machine.classList.add("full");
      show(true);
    }
  }
  keyboard.focus({ preventScroll: true });
}

export function listenForFullScreen() {
  for (const b of [button, leave]) {
    b.addEventListener("mousedown", (event) => event.preventDefault());
    b.addEventListener("click", toggle);
  }
  document.addEventListener("fullscreenchange", () => show(!!document.fullscreenElement));
}
