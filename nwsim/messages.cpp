/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* What NWSIM says besides its listing: the list of switches, the
 * one-line messages and the shell version. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../sim/sim.h"
#include "transient.h"

void usage()
{
	printf("NWSIM " PELTRAX_VERSION
	       ": a simulated NetWare workstation shell\n"
	       "Install:  NWSIM [/V:3.26] [/D:F] [/L:ABC] [/M:G=SYS:LOGIN]...\n"
	       "                [/S:SYS:HOME\\USER]...\n"
	       "  /V shell version, /D default drive, /L local drives,\n"
	       "  /M map a drive (at most 8), /S add a server directory\n"
	       "While resident:\n"
	       "  NWSIM /CD F:PATH  change a network drive's directory\n"
	       "  NWSIM /FAIL:98    the next drive-root request fails with "
	       "code 98 (hex)\n"
	       "  NWSIM /LIST       show the drive table\n"
	       "  NWSIM /UNLOAD     remove NWSIM from memory\n");
	exit(0);
}

/* The line fits an 80-column screen: a long argument is cut short
 * with "...". */
void exit_with_message(int status, const char *what, const char *arg)
{
	char shown[MESSAGE_WIDTH + 1];
	int room = MESSAGE_WIDTH - (int)strlen("NWSIM: ") - (int)strlen(what);

	strncpy(shown, arg, sizeof shown - 1);
	shown[sizeof shown - 1] = '\0';
	if ((int)strlen(shown) > room)
		memcpy(shown + room - 3, "...", 4);
	printf("NWSIM: %s%s\n", what, shown);
	exit(status);
}

/* BH the major version, BL the minor, shown with at least two digits. */
void print_shell_version()
{
	Registers v = {};

	v.ax = VERSION_REQUEST;
	sim_answer_version(v);
	printf("NetWare shell %d.%d%d", v.bh, v.bl / 10, v.bl % 10);
}
