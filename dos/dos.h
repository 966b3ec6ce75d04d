/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The DOS runtime's own calls, beyond the C library. */
#ifndef DOS_DOS_H
#define DOS_DOS_H

#include "regs.h"

/* What a resident program's handler reaches, marked on the code as
 * Linux marks with __init what it may drop: the program's link script
 * keeps this section in the part that stays in memory, and refuses a
 * link in which it calls anything outside it.  A hosted build has no
 * such part. */
#if __STDC_HOSTED__
#define RESIDENT
#else
#define RESIDENT __attribute__((section(".text.resident")))
#endif

/* intcall (intcall.S): INT 21h with the block's registers, which come
 * back with what DOS gave back. */
extern "C" void int21(Registers &r);
/* The block of a program that makes all its calls through one, and
 * intcall on it. */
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
