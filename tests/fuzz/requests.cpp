/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* Sequences of the model's requests and changes (a script, fuzz.h) on
 * the default workstation.  After each, the workstation must be the one
 * worked out here from the one before: each answer, each register the
 * request gave back, the drives, their roots and depths, the server,
 * and the request log; and it must stay sound. */
#include "fuzz.h"

namespace
{

bool same_registers(const Registers &a, const Registers &b)
{
	return a.ax == b.ax && a.bx == b.bx && a.cx == b.cx && a.dx == b.dx &&
	       a.si == b.si && a.di == b.di && a.carry == b.carry;
}

std::string shown_registers(const Registers &r)
{
	char s[64];
	snprintf(s, sizeof s,
		 "AX=%04X BX=%04X CX=%04X DX=%04X SI=%04X DI=%04X CF=%d", r.ax,
		 r.bx, r.cx, r.dx, r.si, r.di, r.carry);
	return s;
}

/* What the log holds: every request answered counted, the first
 * SIM_LOG_SIZE kept. */
std::vector<Req> kept;
int counted;

void expect_logged(const Registers &in, const std::string &path)
{
	if (counted++ < SIM_LOG_SIZE)
		kept.push_back(
		    Req{in.ax, in.bl, in.ah == DRIVE_ROOT_REQUEST ? path : ""});
}

void run_op(const Op &op)
{
	View want = view();
	const View before = want;
	OpResult r = apply(op);
	Registers out = r.in;
	bool answered = false, changed = false;
	uint8_t cd = 0;

	switch (op.letter) {
	case 'S':
		want.present = op.a & 1;
		want.major = want.present ? op.b : 0;
		want.minor = want.present ? op.c : 0;
		break;
	case 'F':
		want.pending = true;
		want.next = ShellAnswer{(bool)(op.a & 1), op.b};
		break;
	case 'V':
	case 'R':
	case 'I':
		if (r.in.ax == VERSION_REQUEST) {
			answered = true;
			if (before.present) {
				out.ax = 0;
				out.bh = before.major;
				out.bl = before.minor;
				out.cx = 0;
			}
		} else if (r.in.ah == DRIVE_ROOT_REQUEST &&
			   r.in.al >= AssignRoot && r.in.al <= QueryRootDepth) {
			answered = true;
			ShellAnswer a =
			    answer_request(want, r.in.al, r.in.bl, op.text);
			out.al = a.code;
			out.carry = a.failed;
		}
		if (answered)
			expect_logged(r.in, op.text);
		FUZZ_EXPECT_EQ(r.answered, answered, "the model answers");
		if (!same_registers(r.out, out))
			fuzz_fail("the registers given back",
				  shown_registers(r.out), shown_registers(out));
		break;
	case 'C':
		cd = answer_cd(want, op.a, op.text);
		FUZZ_EXPECT_EQ(r.cd, cd, "CD's answer");
		break;
	case 'M': {
		std::string to = resolved(want, 0, op.text);
		changed =
		    op.a >= 1 && op.a <= SIM_DRIVES && listed(want.dirs, to);
		if (changed)
			want.drive[op.a] = DriveView{DriveMapped, to, ""};
		break;
	}
	case 'L':
		changed = op.a >= 1 && op.a <= SIM_DRIVES;
		if (changed)
			want.drive[op.a] = DriveView{DriveLocal, "", ""};
		break;
	case 'A':
		FUZZ_EXPECT_EQ(sim_name_fault(op.text.c_str()),
			       name_fault_of(before, op.text),
			       "what keeps a name from naming a directory");
		changed = add_directory_to(want, op.text);
		break;
	case 'D':
		changed = op.a >= 1 && op.a <= SIM_DRIVES;
		if (changed)
			want.default_drive = op.a;
		break;
	case 'X':
		kept.clear();
		counted = 0;
		break;
	}
	if (op.letter == 'M' || op.letter == 'L' || op.letter == 'A' ||
	    op.letter == 'D')
		FUZZ_EXPECT_EQ(r.changed, changed, "the change is made");

	View now = view();
	if (!(now == want))
		fuzz_fail("the workstation after the op", shown(now),
			  shown(want));
	if (!(now == before))
		check_workstation(now);
	FUZZ_EXPECT_EQ(logged_requests(), kept, "the request log");
	FUZZ_EXPECT_EQ(sim_request_count(), counted, "the requests counted");
	FUZZ_EXPECT(sim_request(-1) == 0 &&
			sim_request(counted < SIM_LOG_SIZE ? counted
							   : SIM_LOG_SIZE) == 0,
		    "no request logged past the log's end");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Script s = read_script(data, size);

	sim_default_workstation();
	sim_clear_log();
	kept.clear();
	counted = 0;
	check_workstation(view());
	for (const Op &op : s.ops)
		run_op(op);
	return 0;
}
