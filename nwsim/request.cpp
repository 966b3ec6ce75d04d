/* What NWSIM keeps in memory besides the model: the answer to each
 * call its handler takes. */
#include "../sim/sim.h"
#include "nwsim.h"

extern "C" bool nwsim_request(Registers &r, const char *path)
{
	int size;

	if (r.ax == NWSIM_CALL && r.bx == NWSIM_ASK) {
		sim_state(&size);
		r.ax = 0;
		r.bx = NWSIM_ANSWER;
		r.cx = (uint16_t)size;
		r.dx = resident_segment;
		r.carry = false;
		return true;
	}
	return sim_int21(r, path);
}
