/* The 8086 register block that both shell requests share: loaded into
 * the CPU for an INT 21h and filled with what the interrupt gave back. */
#ifndef SHELL_REGS_H
#define SHELL_REGS_H

#include <stdint.h>

struct Registers {
	union {
		struct {
			uint16_t ax, bx, cx, dx, si, di;
		};
		struct {
			uint8_t al, ah, bl, bh, cl, ch, dl, dh;
		};
	};
	bool carry; /* comes back only */
};

#endif
