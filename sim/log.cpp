/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The requests the shell received, kept for the tests that look at
 * them.  Only the host program and the tests' emulated DOS ask through
 * here; a resident copy of the model, which nothing asks for its log,
 * keeps none. */
#include <string.h>

#include "sim.h"

static SimRequest requests[SIM_LOG_SIZE];
static int count;

void sim_clear_log()
{
	memset(requests, 0, sizeof requests);
	count = 0;
}

bool sim_logged_int21(Registers &r, const char *path)
{
	Registers in = r;
	SimRequest *q;

	if (!sim_int21(r, path))
		return false;
	if (count++ >= SIM_LOG_SIZE)
		return true;
	q = &requests[count - 1];
	q->ax = in.ax;
	q->bl = in.bl;
	memset(q->path, 0, sizeof q->path);
	if (path && in.ah == DRIVE_ROOT_REQUEST)
		strncpy(q->path, path, sizeof q->path - 1);
	return true;
}

int sim_request_count()
{
	return count;
}

const SimRequest *sim_request(int i)
{
	return i >= 0 && i < count && i < SIM_LOG_SIZE ? &requests[i] : 0;
}
