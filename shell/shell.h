/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The program's whole boundary with the NetWare workstation shell. */
#ifndef SHELL_SHELL_H
#define SHELL_SHELL_H

/* The path buffer of a drive-root request, 127 characters and their
 * NUL: the assembly that copies one (nwsim/handler.S) takes it from
 * here too. */
#define PATH_BUFFER_SIZE 128

#ifndef __ASSEMBLER__
#include <stdint.h>
#include "../dos/regs.h"

/* Function code of a drive-root request; the same number goes in AL. */
enum RootFunction : uint8_t {
	AssignRoot = 5,
	DeleteRoot = 6,
	QueryRootDepth = 7,
};

/* What a drive-root request hands back: on failure the shell's error
 * code, after a depth query the number of levels (NO_ROOT_ASSIGNED:
 * the drive has no root). */
struct ShellAnswer {
	bool failed;
	uint8_t code;
};

const uint8_t MIN_SHELL_MAJOR = 3;

/* The one error code of the shell that has a text of its own, and the
 * depth that means no root. */
const uint8_t PATH_NOT_FOUND = 0x03;
const uint8_t NO_ROOT_ASSIGNED = 0xFF;

/* The requests in their INT 21h form: AX for the version, AH for a
 * drive-root request with the function code in AL, the drive in BL and
 * DS:DX addressing the path. */
const uint16_t VERSION_REQUEST = 0xEA00;
const uint8_t DRIVE_ROOT_REQUEST = 0xE9;

/* The registers that each request sets, and its answer, for every
 * platform's form of the shell operations: shell/dos.cpp for DOS,
 * host/shell.cpp on the host.  Both keep one block for both requests,
 * so the registers set here are the only ones that change. */
inline void set_version_request(Registers &r)
{
	r.ax = VERSION_REQUEST;
	r.bx = 0; /* a missing shell leaves BH = 0 */
}

inline void set_drive_root_request(Registers &r, RootFunction function,
				   uint8_t drive)
{
	r.ah = DRIVE_ROOT_REQUEST;
	r.al = function;
	r.bl = drive;
}

inline ShellAnswer drive_root_answer(const Registers &r)
{
	return ShellAnswer{r.carry, r.al};
}

uint8_t query_shell_version();
ShellAnswer call_drive_root(RootFunction function, uint8_t drive,
			    const char *path);
#endif

#endif
