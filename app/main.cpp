/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
#include <stdlib.h>

#include "peltrax.h"

RootRequest request;

int peltrax_main(int argc, char **argv)
{
	ShellAnswer answer;

	parse_command_line(argc, argv);
	answer = call_drive_root(request.function, request.drive, request.path);
	if (answer.failed)
		report_failure(answer.code, request.path);
	report_result(request.function, answer.code);
	exit(0);
}
