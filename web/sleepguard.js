// Runs first in DOSBox-X's worker, ahead of the emulator's own script
// (the build puts the two together, and fills in the list of the
// functions asyncify instrumented).
//
// The emulator yields to the worker's event loop, for the page's keys
// and for its own timing, by a sleep that unwinds the whole stack with
// asyncify and rewinds it later. Asyncify can only unwind the functions
// it instrumented. DOSBox-X also sleeps inside others, in nested runs
// of the emulated CPU: when it clears the screen at start-up (ESC[2J
// moves the cursor through INT 10h), when it closes a redirected file,
// and elsewhere. An unwind that meets one of them leaves it half done,
// and the session traps ("unreachable", "null function or function
// signature mismatch") or drops keys. So every sleep that could unwind
// first looks at the stack, and is skipped (the emulator just runs on)
// when any function on it is not instrumented.
(function () {
  if (typeof WorkerGlobalScope === "undefined") return; // the page itself

  const instrumented = new Set([/*INSTRUMENTED*/]);
  Error.stackTraceLimit = Infinity;

  // Wasm frames as Chromium ("$func12", "wasm-function[12]"), Firefox
  // and Safari ("wasm-function[12]") print them. A sleep is always
  // called from wasm: a stack without a wasm frame is one this guard
  // cannot read (its format changed), and a stack cut short (Firefox
  // keeps its innermost 128 frames, whatever stackTraceLimit says) may
  // hide the frames that matter. Neither is unwound; the first stack
  // without a wasm frame is reported to the page, as an error of the
  // emulator's, and on the console.
  const KEPT_FRAMES = 128;
  let sessionId = null;
  let reported = false;
  self.addEventListener("message", (e) => {
    const props = e.data && e.data.props;
    if (props && props.sessionId) sessionId = props.sessionId;
  });

  function unreadable(stack) {
    if (reported) return;
    reported = true;
    const message = "the sleep guard finds no wasm frame on the stack, so DOSBox-X " +
                    "cannot yield to the page: " + stack.split("\n").slice(0, 3).join(" | ");
    console.error(message);
    postMessage({ name: "ws-err", props: { tag: "sleepguard", message, sessionId } });
  }

  function unwindable() {
    const frames = /\$func(\d+)|wasm-function\[(\d+)\]/g;
    const stack = new Error().stack;
    let found = 0;
    for (let m; (m = frames.exec(stack)); found++)
      if (!instrumented.has(Number(m[1] || m[2]))) return false;
    if (!found) unreadable(stack);
    return found > 0 && stack.split("\n").length < KEPT_FRAMES;
  }

  // The emulator's syncSleep returns at once, without unwinding, until
  // 24 ms have passed since it last woke, which is always at the start
  // of a task of the worker's; only its other calls need the look at
  // the stack, which saves one for nearly every call.
  let woke = 0;
  let inTask = false;
  function guardSyncSleep(sleep) {
    return function syncSleep(ms, nonSkippable) {
      const now = Date.now();
      if (!inTask) {
        inTask = true;
        woke = now;
        queueMicrotask(() => { inTask = false; });
      }
      if ((nonSkippable || now - woke >= 20) && !unwindable()) return;
      return sleep(ms, nonSkippable);
    };
  }

  function guardSleep(sleep) {
    return function _emscripten_sleep(ms) {
      if (!unwindable()) return;
      return sleep(ms);
    };
  }

  // The emulator hands its imports to WebAssembly.instantiate; its two
  // sleeps are found there by name.
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function (module, imports) {
    const env = imports && imports.a;
    for (const name of Object.keys(env || {})) {
      const f = env[name];
      if (typeof f !== "function") continue;
      const guarded = f.name === "syncSleep" ? guardSyncSleep(f)
                    : f.name === "_emscripten_sleep" ? guardSleep(f) : null;
      if (!guarded) continue;
      guarded.isAsync = f.isAsync; // what asyncify marks its imports with
      env[name] = guarded;
    }
    return instantiate.apply(this, arguments);
  };
})();
