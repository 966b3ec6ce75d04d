/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
#ifndef DOS_STDLIB_H
#define DOS_STDLIB_H

/* exit(status): INT 21h function 4Ch, one interrupt, so written out
 * where it is called; a constant status goes in with the function, in
 * one 16-bit move. */
[[noreturn]] inline void exit(int status)
{
	if (__builtin_constant_p(status))
		asm volatile("movw %0, %%ax; int $0x21"
			     :
			     : "i"(0x4C00 | (status & 0xFF)));
	else
		asm volatile("movb $0x4C, %%ah; int $0x21" : : "a"(status));
	__builtin_unreachable();
}

#endif
