// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// A button of the page that acts for DOS (types, or gives the screen
// the whole screen) and leaves the keyboard with DOS: a click or tap
// never gives it the focus (so a phone's keyboard stays open), and the
// DOS screen has the focus afterwards, so Enter or Space goes to DOS and
// does not press the button again.
export function keyboardButton(button, keyboard, act) {
  button.addEventListener("mousedown", (event) => event.preventDefault());
  button.addEventListener("click", async () => {
    await act();
    keyboard.focus({ preventScroll: true });
  });
}
