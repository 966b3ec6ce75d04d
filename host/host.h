/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The host program: PELTRAX against the simulated workstation shell. */
#ifndef HOST_HOST_H
#define HOST_HOST_H

/* Runs the entry routine with the argument list as a host shell passes
 * it, empty arguments dropped.  A text the run could not write to
 * standard output ends it with a message on standard error and a
 * status that is not 0. */
int host_start(int argc, char **argv);

#endif
