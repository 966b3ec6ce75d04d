// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The bell: the screen flashes, and a short beep sounds once the page
// may play sound (after a click, tap or key), unless switched off.
let dos = null;
let sound = null;
let audio = null;
let bells = 0;

export function ring() {
  if (!dos) return;
  dos.classList.remove("bell");
  void dos.offsetWidth; // starts the flash again
  dos.classList.add("bell");
  dos.dataset.bells = ++bells;
  if (!audio || sound.getAttribute("aria-pressed") !== "true") return;
  const tone = audio.createOscillator();
  const gain = audio.createGain();
  tone.type = "square";
  tone.frequency.value = 904; // the PC's bell
  gain.gain.value = 0.05;
  tone.connect(gain).connect(audio.destination);
  tone.start();
  tone.stop(audio.currentTime + 0.15);
}

function allowSound() {
  if (!audio && window.AudioContext) audio = new AudioContext();
  if (audio && audio.state === "suspended") audio.resume();
}

// screen flashes, switch turns the sound on and off.
export function listenForSound(screen, switchButton) {
  dos = screen;
  sound = switchButton;
  for (const type of ["pointerdown", "keydown"])
    document.addEventListener(type, allowSound, { capture: true });
  dos.addEventListener("animationend", () => dos.classList.remove("bell"));
  sound.addEventListener("click", () => {
    const on = sound.getAttribute("aria-pressed") !== "true";
    sound.setAttribute("aria-pressed", on);
    sound.textContent = "Bell sound: " + (on ? "on" : "off");
  });
}
