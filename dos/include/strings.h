/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
#ifndef DOS_STRINGS_H
#define DOS_STRINGS_H

#include <stddef.h>

extern "C" int strncasecmp(const char *a, const char *b, size_t n);

#endif
