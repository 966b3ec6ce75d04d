/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
#ifndef DOS_STRING_H
#define DOS_STRING_H

#include <stddef.h>

extern "C" void *memset(void *s, int c, size_t n);
extern "C" void *memcpy(void *dst, const void *src, size_t n);
extern "C" char *strncpy(char *dst, const char *src, size_t n);
extern "C" size_t strlen(const char *s);
extern "C" int strcmp(const char *a, const char *b);

#endif
