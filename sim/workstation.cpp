/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
#include "sim.h"

/* The workstation that `peltrax` and NWSIM start from when given no
 * other: shell 3.26, F: the default drive mapped to SYS:PUBLIC, A: to
 * C: local. */
void sim_default_workstation()
{
	static const char *const tree[] = {
	    "SYS:",	   "SYS:PUBLIC\\UTIL",
	    "SYS:LOGIN",   "SYS:HOME\\GUEST\\DOCS",
	    "DATA:SHARED",
	};

	sim_reset();
	for (const char *dir : tree)
		sim_add_directory(dir);
	for (uint8_t d = 1; d <= 3; d++)
		sim_set_local(d);
	sim_map_drive(6, "SYS:PUBLIC");
	sim_set_default_drive(6);
}
