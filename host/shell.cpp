/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The shell operations on the host: each request in its register form,
 * as PELTRAX.COM makes it, handed to the model's INT 21h entry as
 * NWSIM's handler hands it over, with the path that DS:DX would
 * address. */
#include "../shell/shell.h"
#include "../sim/sim.h"

static Registers regs;

uint8_t query_shell_version()
{
	set_version_request(regs);
	sim_logged_int21(regs, 0);
	return regs.bh;
}

ShellAnswer call_drive_root(RootFunction function, uint8_t drive,
			    const char *path)
{
	set_drive_root_request(regs, function, drive);
	sim_logged_int21(regs, path);
	return drive_root_answer(regs);
}
