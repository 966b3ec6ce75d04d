/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
#ifndef DOS_CTYPE_H
#define DOS_CTYPE_H

/* The letters a to z only, as in the C locale.  It takes and gives a
 * char, which the callers have: in 16-bit code an int costs a widening
 * that they do not need. */
inline char toupper(char c)
{
	return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

#endif
