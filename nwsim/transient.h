/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* NWSIM as a program that runs and ends: what its files share.  None
 * of it stays resident. */
#ifndef NWSIM_TRANSIENT_H
#define NWSIM_TRANSIENT_H

#include <stdint.h>

const int MESSAGE_WIDTH = 79; /* a line of 80 columns, without the wrap */

/* What NWSIM says (messages.cpp). */
[[noreturn]] void usage();
/* "NWSIM: ", what is wrong and the argument it is about, on one line;
 * ends the run with status. */
[[noreturn]] void exit_with_message(int status, const char *what,
				    const char *arg);
/* "NetWare shell 3.26": the model's answer to the version request. */
void print_shell_version();

/* The switches (switches.cpp). */
bool is_install_switch(const char *arg);
/* The value after the colon of a switch whose name is n characters
 * long.  A bare switch has none, and no switch has a default. */
const char *switch_value(const char *arg, int n);
/* Sets up the model's workstation from the install switches. */
void configure(int argc, char **argv);
/* Runs the switch, one for the resident copy or /?, that argv[1] is. */
void run_resident_switch(int argc, char **argv);

/* The resident copy (resident_copy.cpp). */
[[noreturn]] void install();
/* The resident copy's workstation brought into this copy's model, and
 * back; fetch_workstation gives the resident copy's segment. */
uint16_t fetch_workstation();
void store_workstation(uint16_t seg);
void unload(uint16_t seg);

/* The drive table (listing.cpp). */
void list_drives();

#endif
