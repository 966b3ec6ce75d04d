// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// Full screen for the DOS screen, with its keys: the browser's own where
// it lets the page have it, else the page's, a layer over the rest.
import { keyboardButton } from "./button.js";

let inside = null;

// Whether the DOS screen has the whole screen.
export const inFullScreen = () => !!document.fullscreenElement ||
                                  !!(inside && inside.classList.contains("full"));

export function listenForFullScreen(machine, button, leave, keyboard) {
  inside = machine;
  const show = (full) => {
    button.textContent = full ? "Leave full screen" : "Full screen";
  };
  const toggle = async () => {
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
  };
  for (const b of [button, leave]) keyboardButton(b, keyboard, toggle);
  document.addEventListener("fullscreenchange", () => show(!!document.fullscreenElement));
}
