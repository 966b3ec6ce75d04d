// SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
// SPDX-License-Identifier: MIT
// How long a browser test waits for what the page should come to show
// before it fails: for a failure to show, not a budget.
"use strict";

module.exports = { LIMIT_MS: 60000 };
