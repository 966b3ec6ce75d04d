/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The shell operations in their DOS register form, on the runtime's
 * dos_regs, and intcall on it. */
#include "../dos/dos.h"
#include "shell.h"

static Registers &regs = dos_regs;

uint8_t query_shell_version()
{
	set_version_request(regs);
	int21_dos_regs();
	return regs.bh;
}

ShellAnswer call_drive_root(RootFunction function, uint8_t drive,
			    const char *path)
{
	set_drive_root_request(regs, function, drive);
	regs.dx = (uint16_t)(uintptr_t)path; /* DS is our own segment */
	int21_dos_regs();
	return drive_root_answer(regs);
}
