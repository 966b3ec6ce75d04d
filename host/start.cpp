/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* Start-up on the host.  DOS start-up never makes an empty argument (an
 * empty pair of quotes gives none); a host shell can pass one, and here
 * it does not count either.  The switches every Unix program answers
 * are taken here, as the first argument; on DOS they are paths like any
 * other. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "../app/peltrax.h"
#include "../app/texts.h"
#include "host.h"

/* The program ends through exit() wherever it has said its last word;
 * only then is standard output written out, so whether the text got
 * there is known only here.  A lost text keeps a failing status and
 * turns success into 1. */
static void check_standard_output(int status, void *)
{
	if (fflush(stdout) == 0 && !ferror(stdout))
		return;
	fprintf(stderr, "peltrax: write error: %s\n", strerror(errno));
	_exit(status ? status : 1);
}

/* --help and -h: the usage text, with a line end as a Unix program
 * ends its text; --version.  Neither asks the shell anything. */
static void unix_switch(const char *a)
{
	if (!strcmp(a, "--help") || !strcmp(a, "-h"))
		printf("%s\n", USAGE_TEXT);
	else if (!strcmp(a, "--version"))
		printf("peltrax %s\n", PELTRAX_VERSION);
	else
		return;
	exit(0);
}

int host_start(int argc, char **argv)
{
	int n = 1;

	on_exit(check_standard_output, 0);
	for (int i = 1; i < argc; i++)
		if (argv[i][0] != '\0')
			argv[n++] = argv[i];
	argv[n] = 0;
	if (n > 1)
		unix_switch(argv[1]);
	return peltrax_main(n, argv);
}
