/* SPDX-License-Identifier: MIT */
/* NWSIM: installs the simulated workstation shell resident under DOS,
 * or talks to the resident copy, by its first switch. */
#include <string.h>

#include "../sim/sim.h"
#include "program.h"

extern "C" int nwsim_main(int argc, char **argv)
{
	const char *a = argc > 1 ? argv[1] : "";
	const char *end;
	uint16_t seg;
	int code;

	if (argc < 2 || a[0] != '/' || is_install_switch(a)) {
		configure(argc, argv);
		install();
	}
	if (is_flag(a, "/?"))
		usage();
	if (is_flag(a, "/CD")) {
		if (argc != 3)
			exit_with_message(1, "use NWSIM /CD D:PATH", "");
		if (!drive_letter(argv[2][0]) || argv[2][1] != ':')
			exit_with_message(1, "bad drive: ", argv[2]);
		if (strlen(argv[2]) > (size_t)PATH_BUFFER_SIZE - 1)
			exit_with_message(1, "path too long: ", argv[2]);
		seg = fetch();
		switch (sim_change_directory(drive_letter(argv[2][0]),
					     argv[2] + 2)) {
		case 0:
			break;
		case INVALID_DRIVE:
			exit_with_message(3, "not a network drive: ", argv[2]);
		default:
			exit_with_message(3, "cannot change to ", argv[2]);
		}
		store(seg);
		return 0;
	}
	if (!is_switch(a, "/FAIL") && !is_flag(a, "/LIST") &&
	    !is_flag(a, "/UNLOAD"))
		exit_with_message(1, "unknown switch: ", a);
	if (argc > 2)
		exit_with_message(1, "one switch at a time: ", a);
	if (is_switch(a, "/FAIL")) {
		code = number(value(a, 5), 16, &end);
		if (code < 0 || *end)
			exit_with_message(1, "bad code: ", a);
		seg = fetch();
		sim_force_next(true, (uint8_t)code);
		store(seg);
		return 0;
	}
	if (is_flag(a, "/LIST")) {
		fetch();
		list();
		return 0;
	}
	unload(fetch());
	return 0;
}
