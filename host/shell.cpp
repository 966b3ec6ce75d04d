/* SPDX-License-Identifier: MIT */
/* The shell operations on the host: each request in its register form,
 * as PELTRAX.COM makes it, handed to the model's INT 21h entry as
 * NWSIM's handler hands it over, with the path that DS:DX would
 * address.  One block serves both requests, so whatever the version
 * request gave back goes in again with the drive-root request. */
#include "../shell/shell.h"
#include "../sim/sim.h"

static Registers regs;

uint8_t query_shell_version()
{
	regs.ax = VERSION_REQUEST;
	regs.bx = 0; /* a missing shell leaves BH = 0 */
	sim_logged_int21(regs, 0);
	return regs.bh;
}

ShellAnswer call_drive_root(RootFunction function, uint8_t drive,
			    const char *path)
{
	regs.ah = DRIVE_ROOT_REQUEST;
	regs.al = function;
	regs.bl = drive;
	sim_logged_int21(regs, path);
	return ShellAnswer{regs.carry, regs.al};
}
