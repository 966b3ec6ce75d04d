/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The C library calls the DOS programs make, as the DOS runtime gives
 * them. */
#ifndef DOS_STDIO_H
#define DOS_STDIO_H

/* Returns no count of what it printed. */
extern "C" void printf(const char *format, ...);

#endif
