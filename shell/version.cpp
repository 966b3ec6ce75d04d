/* SPDX-License-Identifier: MIT */
#include "shell.h"

/* Asked once per run, before any argument is looked at. */
bool check_shell_version()
{
	return query_shell_version() >= MIN_SHELL_MAJOR;
}
