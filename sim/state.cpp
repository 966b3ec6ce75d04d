/* SPDX-License-Identifier: MIT */
#include "model.h"

Workstation ws;

void *sim_state(int *size)
{
	*size = (int)sizeof ws;
	return &ws;
}
