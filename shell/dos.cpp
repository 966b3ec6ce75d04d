/* SPDX-License-Identifier: MIT */
/* The shell operations in their DOS register form.  One block, the
 * runtime's dos_regs, serves both requests, so whatever a register held
 * after the version request goes in again with the drive-root request
 * unless it is set here. */
#include "../dos/dos.h"
#include "shell.h"

static Registers &regs = dos_regs;

uint8_t query_shell_version()
{
	regs.ax = VERSION_REQUEST;
	regs.bx = 0; /* a missing shell leaves BH = 0 */
	int21_dos_regs();
	return regs.bh;
}

ShellAnswer call_drive_root(RootFunction function, uint8_t drive,
			    const char *path)
{
	regs.ah = DRIVE_ROOT_REQUEST;
	regs.al = function;
	regs.bl = drive;
	regs.dx = (uint16_t)(uintptr_t)path; /* DS is our own segment */
	int21_dos_regs();
	return ShellAnswer{regs.carry, regs.al};
}
