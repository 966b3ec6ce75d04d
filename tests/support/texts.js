// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// What PELTRAX and NWSIM write, as the page shows them (LF line ends),
// from texts.py, where every test's copy of them is: { usage, listing },
// the listing NWSIM /LIST gives of the default workstation.
"use strict";

const { execFileSync } = require("child_process");
const path = require("path");

module.exports = JSON.parse(execFileSync("python3", [path.join(__dirname, "texts.py")],
                                         { encoding: "utf8" }));
