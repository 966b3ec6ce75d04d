/* SPDX-License-Identifier: MIT */
/* The shell operations on the host: straight calls into the simulated
 * workstation shell, in place of INT 21h. */
#include "../shell/shell.h"
#include "../sim/sim.h"

uint8_t query_shell_version()
{
	Registers r = {};

	r.ax = VERSION_REQUEST;
	r.bx = 0;
	sim_answer_version(r);
	return r.bh;
}

ShellAnswer call_drive_root(RootFunction function, uint8_t drive,
			    const char *path)
{
	return sim_answer_drive_root(function, drive, path);
}
