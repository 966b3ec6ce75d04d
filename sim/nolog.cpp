/* SPDX-License-Identifier: MIT */
/* The request log of a model that keeps none: NWSIM's resident copy,
 * where nothing would read it. */
#include "model.h"

void log_clear()
{
}

void log_request(uint16_t, uint8_t, const char *)
{
}
