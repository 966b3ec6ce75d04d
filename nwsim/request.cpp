/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* What NWSIM keeps in memory besides the model: the answer to each
 * call its handler takes. */
#include "../sim/sim.h"
#include "resident.h"

RESIDENT void nwsim_answer(Registers &r)
{
	int size;
	void *state = sim_state(&size);

	r.ax = (uint16_t)size;
	r.bx = NWSIM_ANSWER;
	r.cx = NWSIM_LAYOUT;
	r.dx = resident_segment;
	r.si = (uint16_t)(uintptr_t)state;
	r.di = (uint16_t)(uintptr_t)&old_int21;
	r.carry = false;
}

RESIDENT bool nwsim_request(Registers &r, const char *path)
{
	if (r.ax == NWSIM_CALL && r.bx == NWSIM_ASK) {
		nwsim_answer(r);
		return true;
	}
	return sim_int21(r, path);
}
