/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The host program: PELTRAX against the simulated workstation shell. */
#ifndef HOST_HOST_H
#define HOST_HOST_H

/* Runs the entry routine with the argument list as a host shell passes
 * it, empty arguments dropped, or answers --help, -h and --version. */
int host_start(int argc, char **argv);

#endif
