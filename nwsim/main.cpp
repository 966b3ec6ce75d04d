/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* NWSIM: installs the simulated workstation shell resident under DOS,
 * or talks to the resident copy, by its first switch. */
#include "transient.h"

extern "C" int nwsim_main(int argc, char **argv)
{
	if (argc < 2 || is_install_switch(argv[1])) {
		configure(argc, argv);
		install();
	}
	run_resident_switch(argc, argv);
	return 0;
}
