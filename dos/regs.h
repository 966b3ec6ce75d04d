/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The 8086 register block of an INT 21h call: loaded into the CPU by
 * intcall and filled with what the interrupt gave back.  The assembly
 * that reads and writes it (intcall.S, nwsim/handler.S) includes this
 * file for the block's layout, which the C++ side asserts. */
#ifndef DOS_REGS_H
#define DOS_REGS_H

#define REGS_AX 0
#define REGS_BX 2
#define REGS_CX 4
#define REGS_DX 6
#define REGS_SI 8
#define REGS_DI 10
#define REGS_CARRY 12
#define REGS_SIZE 14

#ifndef __ASSEMBLER__
#include <stddef.h>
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

static_assert(offsetof(Registers, ax) == REGS_AX &&
		  offsetof(Registers, bx) == REGS_BX &&
		  offsetof(Registers, cx) == REGS_CX &&
		  offsetof(Registers, dx) == REGS_DX &&
		  offsetof(Registers, si) == REGS_SI &&
		  offsetof(Registers, di) == REGS_DI &&
		  offsetof(Registers, carry) == REGS_CARRY &&
		  sizeof(Registers) == REGS_SIZE,
	      "the layout the assembly reads");
#endif

#endif
