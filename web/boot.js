// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// The page's first script, a classic one: the page's own scripts are
// modules, which a browser does not load from a file:// address, so
// there it says what to do instead.
"use strict";
if (location.protocol === "file:") {
  const status = document.getElementById("status");
  status.textContent = "This page cannot run from a file: serve its folder with any " +
                       "static web server, e.g. python3 -m http.server in that folder, " +
                       "then open http://localhost:8000/";
  status.className = "error";
} else {
  const main = document.createElement("script");
  main.type = "module";
  main.src = "main.js";
  document.body.append(main);
}
