/* The DOS side of the program's INT 21h calls. */
#ifndef DOS_DOS_H
#define DOS_DOS_H

#include <stddef.h>
#include "../shell/regs.h"

/* The glove box, in assembly: it reads and writes the block by these
 * offsets. */
static_assert(offsetof(Registers, ax) == 0 && offsetof(Registers, di) == 10,
	      "register order");
static_assert(offsetof(Registers, carry) == 12, "carry after DI");

extern "C" void int21(Registers &r);

#endif
