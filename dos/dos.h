/* SPDX-License-Identifier: MIT */
/* The DOS runtime's own calls, beyond the C library. */
#ifndef DOS_DOS_H
#define DOS_DOS_H

#include <stddef.h>
#include "regs.h"

/* The glove box, in assembly: it reads and writes the block by these
 * offsets. */
static_assert(offsetof(Registers, ax) == 0 && offsetof(Registers, di) == 10,
	      "register order");
static_assert(offsetof(Registers, carry) == 12, "carry after DI");
static_assert(sizeof(Registers) == 14, "the size int21.S gives dos_regs");

extern "C" void int21(Registers &r);
/* The block of a program that makes all its calls through one, and the
 * glove box on it. */
extern "C" Registers dos_regs;
extern "C" void int21_dos_regs();
/* INT 21h with DS = ds and ES = *es; ES comes back in *es. */
extern "C" void int21_segments(Registers &r, uint16_t ds, uint16_t *es);

/* CS, which a .COM program shares with DS, ES and SS. */
extern "C" uint16_t code_segment();
/* Copies n bytes between the same offset p in segment seg and here. */
extern "C" void far_read(uint16_t seg, void *p, unsigned n);
extern "C" void far_write(uint16_t seg, const void *p, unsigned n);

/* Ends the program as exit does, but keeps its first paragraphs. */
extern "C" [[noreturn]] void dos_keep(int status, unsigned paragraphs);

#endif
