/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The shell's answers to its version and drive-root requests, and the
 * workstation they read and change: all that a resident copy keeps. */
#include "model.h"

Workstation ws;

RESIDENT void *sim_state(int *size)
{
	*size = (int)sizeof ws;
	return &ws;
}

/* An absent shell leaves the registers as they were, so the caller's
 * BX = 0 reads as version 0. */
RESIDENT void sim_answer_version(Registers &r)
{
	if (!ws.present)
		return;
	r.ax = 0x0000; /* MS-DOS on an IBM PC */
	r.bh = ws.major;
	r.bl = ws.minor;
	r.cx = 0x0000; /* conventional memory shell, revision 0 */
}

/* Levels below the volume root: "SYS:" is 0, "SYS:A\B" is 2. */
RESIDENT static int levels(const char *name)
{
	int n = 0;

	name = volume_colon(name);
	if (*name && name[1])
		n = 1;
	for (; *name; name++)
		if (*name == '\\')
			n++;
	return n;
}

RESIDENT static ShellAnswer error_answer(uint8_t code)
{
	return ShellAnswer{true, code};
}

RESIDENT ShellAnswer sim_answer_drive_root(RootFunction function, uint8_t drive,
					   const char *path)
{
	Drive *d = pick_drive(drive);
	int i;

	if (ws.forced) {
		ws.forced = false;
		return ws.forced_answer;
	}
	if (function == AssignRoot) {
		if (!d)
			return error_answer(INVALID_DRIVE);
		if (d->kind == DriveLocal)
			return error_answer(LOCAL_DRIVE);
		i = lookup(d, path);
		if (i < 0)
			return error_answer(PATH_NOT_FOUND);
		d->kind = DriveMapped;
		d->rooted = true;
		d->base = d->cur = (int8_t)i;
		return ShellAnswer{false, 0};
	}
	if (function == DeleteRoot) {
		if (!d || d->kind == DriveUnmapped)
			return error_answer(INVALID_DRIVE);
		if (d->kind == DriveLocal)
			return error_answer(LOCAL_DRIVE);
		d->rooted = false;
		d->base = d->cur;
		return ShellAnswer{false, 0};
	}
	/* QueryRootDepth */
	if (!d)
		return error_answer(INVALID_DRIVE);
	if (d->kind != DriveMapped || !d->rooted)
		return ShellAnswer{false, NO_ROOT_ASSIGNED};
	return ShellAnswer{
	    false, (uint8_t)(levels(ws.dir[d->cur]) - levels(ws.dir[d->base]))};
}

RESIDENT bool sim_int21(Registers &r, const char *path)
{
	if (r.ax == VERSION_REQUEST) {
		sim_answer_version(r);
		return true;
	}
	if (r.ah == DRIVE_ROOT_REQUEST && r.al >= AssignRoot &&
	    r.al <= QueryRootDepth) {
		ShellAnswer a =
		    sim_answer_drive_root((RootFunction)r.al, r.bl, path);
		r.al = a.code;
		r.carry = a.failed;
		return true;
	}
	return false;
}
