/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The resident copy: finding it, installing this one, reading and
 * writing its workstation, and taking it out of memory again. */
#include <stdio.h>

#include "../sim/sim.h"
#include "resident.h"
#include "transient.h"

/* The end of what stays resident, from the link script. */
extern "C" char __resident_end[];

/* The resident copy's segment, or 0 when there is none.  A resident
 * copy of another build is left as it is: its variables need not lie
 * where this build would read and write them. */
static uint16_t find_resident()
{
	Registers r = {}, own = {};

	r.ax = NWSIM_CALL;
	r.bx = NWSIM_ASK;
	int21(r);
	if (r.bx != NWSIM_ANSWER || r.carry)
		return 0;
	nwsim_answer(own);
	if (r.ax != own.ax || r.cx != own.cx || r.si != own.si ||
	    r.di != own.di)
		exit_with_message(
		    3,
		    "another NWSIM build is installed; use the NWSIM.COM "
		    "that installed it",
		    "");
	return r.dx;
}

static FarPointer get_vector()
{
	Registers r = {};
	uint16_t es = 0;

	r.ax = 0x3521;
	int21_segments(r, code_segment(), &es);
	return FarPointer{r.bx, es};
}

static void set_vector(FarPointer to)
{
	Registers r = {};
	uint16_t es = 0;

	r.ax = 0x2521;
	r.dx = to.offset;
	int21_segments(r, to.segment, &es);
}

static void free_memory(uint16_t segment)
{
	Registers r = {};
	uint16_t es = segment;

	r.ah = 0x49;
	int21_segments(r, code_segment(), &es);
}

/* Keeps what the link script lays out as resident, with the
 * workstation configure() set up, and gives the environment back. */
void install()
{
	uint16_t *env = (uint16_t *)0x2C;

	if (find_resident())
		exit_with_message(2, "already installed", "");
	old_int21 = get_vector();
	resident_segment = code_segment();
	if (*env) {
		free_memory(*env);
		*env = 0;
	}
	set_vector(
	    FarPointer{(uint16_t)(uintptr_t)nwsim_isr, resident_segment});
	printf("NWSIM installed: ");
	print_shell_version();
	printf("\n");
	dos_keep(0, ((unsigned)(uintptr_t)__resident_end + 15) / 16);
}

uint16_t fetch_workstation()
{
	uint16_t seg = find_resident();
	int size;
	void *state = sim_state(&size);

	if (!seg)
		exit_with_message(2, "not installed", "");
	far_read(seg, state, (unsigned)size);
	return seg;
}

void store_workstation(uint16_t seg)
{
	int size;
	void *state = sim_state(&size);

	far_write(seg, state, (unsigned)size);
}

/* Only while INT 21h still goes to the resident copy first: the
 * vector goes back to the handler it chains to. */
void unload(uint16_t seg)
{
	FarPointer now = get_vector(), old;

	if (now.segment != seg || now.offset != (uint16_t)(uintptr_t)nwsim_isr)
		exit_with_message(
		    3, "cannot unload, INT 21h was hooked after NWSIM", "");
	far_read(seg, &old_int21, sizeof old_int21);
	old = old_int21;
	set_vector(old);
	free_memory(seg);
	printf("NWSIM removed\n");
}
