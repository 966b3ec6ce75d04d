#include "sim.h"

bool sim_int21(Registers &r, const char *path)
{
	if (r.ax == 0xEA00) {
		sim_answer_version(r);
		return true;
	}
	if (r.ah == 0xE9 && r.al >= AssignRoot && r.al <= QueryRootDepth) {
		ShellAnswer a = sim_answer_drive_root(r.al, r.bl, path);
		r.al = a.code;
		r.carry = a.failed;
		return true;
	}
	return false;
}
