/* SPDX-License-Identifier: MIT */
/* The 8086 register block of an INT 21h call: loaded into the CPU by
 * the glove box and filled with what the interrupt gave back. */
#ifndef DOS_REGS_H
#define DOS_REGS_H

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
