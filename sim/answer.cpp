/* SPDX-License-Identifier: MIT */
/* The shell's answers to its version and drive-root requests. */
#include "model.h"

/* An absent shell leaves the registers as they were, so the caller's
 * BX = 0 reads as version 0. */
void sim_answer_version(Registers &r)
{
	log_request(r.ax, r.bl, 0);
	if (!ws.present)
		return;
	r.ax = 0x0000; /* MS-DOS on an IBM PC */
	r.bh = ws.major;
	r.bl = ws.minor;
	r.cx = 0x0000; /* conventional memory shell, revision 0 */
}

/* Levels below the volume root: "SYS:" is 0, "SYS:A\B" is 2. */
static int levels(const char *name)
{
	int n = 0;
	while (*name && *name != ':')
		name++;
	if (*name && name[1])
		n = 1;
	for (; *name; name++)
		if (*name == '\\')
			n++;
	return n;
}

static ShellAnswer error_answer(uint8_t code)
{
	return ShellAnswer{true, code};
}

ShellAnswer sim_answer_drive_root(uint8_t function, uint8_t drive,
				  const char *path)
{
	Drive *d = pick_drive(drive);
	int i;

	log_request((uint16_t)(DRIVE_ROOT_REQUEST << 8 | function), drive,
		    path);
	if (ws.forced) {
		ws.forced = false;
		return ws.forced_answer;
	}
	switch (function) {
	case AssignRoot:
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
	case DeleteRoot:
		if (!d || d->kind == DriveUnmapped)
			return error_answer(INVALID_DRIVE);
		if (d->kind == DriveLocal)
			return error_answer(LOCAL_DRIVE);
		d->rooted = false;
		d->base = d->cur;
		return ShellAnswer{false, 0};
	case QueryRootDepth:
		if (!d)
			return error_answer(INVALID_DRIVE);
		if (d->kind != DriveMapped || !d->rooted)
			return ShellAnswer{false, NO_ROOT_ASSIGNED};
		return ShellAnswer{false, (uint8_t)(levels(ws.dir[d->cur]) -
						    levels(ws.dir[d->base]))};
	}
	return error_answer(0x01); /* not a drive-root function */
}
