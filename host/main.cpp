/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The host `peltrax`: the program against a fresh default workstation
 * on every run. */
#include "../sim/sim.h"
#include "host.h"

int main(int argc, char **argv)
{
	sim_default_workstation();
	return host_start(argc, argv);
}
