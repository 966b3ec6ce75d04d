/* NWSIM: the simulated workstation shell, resident under DOS.
 *
 * Its private call: INT 21h with AX = E9F0h and BX = 4E57h ("NW").  The
 * resident copy answers AX = 0000h, BX = 534Dh ("SM"), CX = the size of
 * its workstation block and DX = its segment, carry clear.  A copy of
 * the same build keeps every variable at the same offset, so a second
 * NWSIM reads and writes the resident one's memory at those offsets. */
#ifndef NWSIM_NWSIM_H
#define NWSIM_NWSIM_H

#include <stdint.h>
#include "../dos/dos.h"

const uint16_t NWSIM_CALL = 0xE9F0;
const uint16_t NWSIM_ASK = 0x4E57;
const uint16_t NWSIM_ANSWER = 0x534D;

/* The handler, in assembly (resident.S). */
struct FarPointer {
	uint16_t offset, segment;
};
extern "C" FarPointer old_int21;      /* the handler NWSIM chains to */
extern "C" uint16_t resident_segment; /* set before going resident */
extern "C" void nwsim_isr();

/* Called by the resident handler on its own stack, DS = ES = CS. */
extern "C" bool nwsim_request(Registers &r, const char *path);

#endif
