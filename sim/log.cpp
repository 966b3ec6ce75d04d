#include <string.h>

#include "model.h"

/* Every request is counted; the first SIM_LOG_SIZE are kept. */
void log_request(uint16_t ax, uint8_t bl, const char *path)
{
	SimRequest *r;

	if (ws.nlog >= SIM_LOG_SIZE) {
		ws.nlog++;
		return;
	}
	r = &ws.log[ws.nlog++];
	r->ax = ax;
	r->bl = bl;
	memset(r->path, 0, SIM_PATH_SIZE);
	if (path)
		strncpy(r->path, path, SIM_PATH_SIZE - 1);
}
