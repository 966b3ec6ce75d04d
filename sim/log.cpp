/* SPDX-License-Identifier: MIT */
/* The requests the shell received, kept for the tests that look at
 * them.  The log is state of its own, outside the workstation block, so
 * a resident copy of the model, which nothing asks for it, links
 * nolog.cpp in its place and neither keeps nor copies it. */
#include <string.h>

#include "model.h"

static SimRequest requests[SIM_LOG_SIZE];
static int count;

void log_clear()
{
	memset(requests, 0, sizeof requests);
	count = 0;
}

/* Every request is counted; the first SIM_LOG_SIZE are kept. */
void log_request(uint16_t ax, uint8_t bl, const char *path)
{
	SimRequest *r;

	if (count >= SIM_LOG_SIZE) {
		count++;
		return;
	}
	r = &requests[count++];
	r->ax = ax;
	r->bl = bl;
	memset(r->path, 0, SIM_PATH_SIZE);
	if (path)
		strncpy(r->path, path, SIM_PATH_SIZE - 1);
}

int sim_request_count()
{
	return count;
}

const SimRequest *sim_request(int i)
{
	return i >= 0 && i < count && i < SIM_LOG_SIZE ? &requests[i] : 0;
}
