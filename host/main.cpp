/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The host `peltrax`: the program against a fresh default workstation
 * on every run. */
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include "../sim/sim.h"
#include "host.h"

/* Every run ends through exit() where it has said its last word, and
 * the link (--wrap=exit) sends that call here first: only here are the
 * run's status and the fate of its text known together.  A lost text
 * keeps a failing status and turns success into 1. */
extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status)
{
	if (fflush(stdout) != 0 || ferror(stdout)) {
		fprintf(stderr, "peltrax: write error: %s\n", strerror(errno));
		if (status == 0)
			status = 1;
	}
	__real_exit(status);
}

int main(int argc, char **argv)
{
	/* A reader gone (a closed pipe) is a failed write like a full disk,
	 * not a signal that ends the run without its status. */
	signal(SIGPIPE, SIG_IGN);
	sim_default_workstation();
	return host_start(argc, argv);
}
