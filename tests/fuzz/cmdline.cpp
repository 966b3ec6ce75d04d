/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The host program's command line against the model: a script sets up
 * the workstation, then each NUL ends an argument (the text after the
 * last one, if any, is the last).  Every run must show what its
 * arguments and the model's answer make it show (peltrax.cpp). */
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Script s = read_script(data, size);
	std::vector<std::string> args;

	sim_default_workstation();
	for (const Op &op : s.ops)
		apply(op);
	check_workstation(view());
	for (size_t i = 0; i < s.rest.size(); i++) {
		size_t end = s.rest.find('\0', i);
		if (end == s.rest.npos)
			end = s.rest.size();
		args.push_back(s.rest.substr(i, end - i));
		i = end;
	}
	check_host_peltrax(args);
	return 0;
}
