/* SPDX-License-Identifier: MIT */
#include "sim.h"

bool sim_int21(Registers &r, const char *path)
{
	if (r.ax == VERSION_REQUEST) {
		sim_answer_version(r);
		return true;
	}
	if (r.ah == DRIVE_ROOT_REQUEST && r.al >= AssignRoot &&
	    r.al <= QueryRootDepth) {
		ShellAnswer a = sim_answer_drive_root(r.al, r.bl, path);
		r.al = a.code;
		r.carry = a.failed;
		return true;
	}
	return false;
}
