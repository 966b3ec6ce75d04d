/* SPDX-License-Identifier: MIT */
#ifndef DOS_CTYPE_H
#define DOS_CTYPE_H

/* The letters a to z only, as in the C locale. */
inline int toupper(int c)
{
	return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

#endif
