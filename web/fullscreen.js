// Full screen for the DOS screen, with its keys: the browser's own where
// it lets the page have it, else the page's, a layer over the rest.
const machine = document.getElementById("machine");
const button = document.getElementById("full");
const keyboard = document.getElementById("keyboard");

function show(full) {
  button.setAttribute("aria-pressed", full);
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
  button.addEventListener("mousedown", (event) => event.preventDefault());
  button.addEventListener("click", toggle);
  document.addEventListener("fullscreenchange", () => show(!!document.fullscreenElement));
}
