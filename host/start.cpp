/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* Start-up on the host.  DOS start-up never makes an empty argument (an
 * empty pair of quotes gives none); a host shell can pass one, and here
 * it does not count either.  The switches every Unix program answers
 * are taken here, as the first argument; on DOS they are paths like any
 * other. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../app/peltrax.h"
#include "host.h"

/* The usage and options as GNU programs print them, which help2man
 * reads; PELTRAX's own usage text stays what a run without arguments
 * prints. */
static const char HELP_TEXT[] =
    "Usage: peltrax D:[=PATH]\n"
    "  or:  peltrax [D:=]PATH\n"
    "  or:  peltrax -DEL [D:]\n"
    "  or:  peltrax ? [D:]\n"
    "Assign, delete or report the root of a NetWare network drive, on a\n"
    "simulated workstation shell.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n";

static const char VERSION_TEXT[] =
    "peltrax %s\n"
    "Copyright (C) 2026 The PELTRAX developers\n"
    "License: MIT\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

/* Neither asks the shell anything. */
static void unix_switch(const char *a)
{
	if (!strcmp(a, "--help") || !strcmp(a, "-h"))
		fputs(HELP_TEXT, stdout);
	else if (!strcmp(a, "--version"))
		printf(VERSION_TEXT, PELTRAX_VERSION);
	else
		return;
	exit(0);
}

int host_start(int argc, char **argv)
{
	int n = 1;

	for (int i = 1; i < argc; i++)
		if (argv[i][0] != '\0')
			argv[n++] = argv[i];
	argv[n] = 0;
	if (n > 1)
		unix_switch(argv[1]);
	return peltrax_main(n, argv);
}
