/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
#include <stdio.h>
#include <stdlib.h>

#include "peltrax.h"
#include "texts.h"

/* The shell's code doubles as the exit status, so batch files can test
 * ERRORLEVEL against it. */
void report_failure(uint8_t code, const char *path)
{
	if (code == PATH_NOT_FOUND)
		printf(PATH_NOT_FOUND_TEXT, path);
	else
		printf(ERROR_TEXT, (unsigned)code);
	exit(code);
}

/* One printf for every result, shorter in PELTRAX.COM than one each;
 * only the depth text reads the code. */
void report_result(RootFunction function, uint8_t code)
{
	const char *text = ASSIGNED_TEXT;

	if (function == DeleteRoot)
		text = DELETED_TEXT;
	if (function == QueryRootDepth)
		text = code == NO_ROOT_ASSIGNED ? NO_ROOT_TEXT : DEPTH_TEXT;
	printf(text, (int)code);
}
