/* SPDX-License-Identifier: MIT */
/* NWSIM's switches: how each is read, and the workstation that the
 * install switches set up. */
#include <ctype.h>
#include <string.h>
#include <strings.h>

#include "../sim/sim.h"
#include "program.h"

const int MAX_MAPPINGS = 8;

/* A drive letter, A to Z in either case: 1 to 26, else 0. */
uint8_t drive_letter(char c)
{
	c = toupper(c);
	return c >= 'A' && c <= 'Z' ? (uint8_t)(c - 'A' + 1) : 0;
}

/* A decimal or hexadecimal number of at most 255; -1 when it is not. */
int number(const char *s, unsigned base, const char **end)
{
	unsigned v = 0;
	const char *p = s;

	for (;; p++) {
		unsigned d;
		if (*p >= '0' && *p <= '9')
			d = *p - '0';
		else if (base == 16 && *p >= 'A' && *p <= 'F')
			d = *p - 'A' + 10;
		else if (base == 16 && *p >= 'a' && *p <= 'f')
			d = *p - 'a' + 10;
		else
			break;
		v = v * base + d;
		if (v > 255)
			return -1;
	}
	*end = p;
	return p == s ? -1 : (int)v;
}

/* True when arg is the switch name, in either case, and nothing more. */
bool is_flag(const char *arg, const char *name)
{
	int n = (int)strlen(name);
	return strncasecmp(arg, name, n) == 0 && arg[n] == '\0';
}

/* True when arg is the switch name, bare or with a colon and a value. */
bool is_switch(const char *arg, const char *name)
{
	int n = (int)strlen(name);
	return strncasecmp(arg, name, n) == 0 &&
	       (arg[n] == '\0' || arg[n] == ':');
}

/* The value after the colon of a switch whose name is n characters
 * long.  A bare switch has none, and no switch has a default. */
const char *value(const char *arg, int n)
{
	if (arg[n] != ':' || arg[n + 1] == '\0')
		exit_with_message(1, "switch needs a value: ", arg);
	return arg + n + 1;
}

bool is_install_switch(const char *arg)
{
	return is_switch(arg, "/V") || is_switch(arg, "/D") ||
	       is_switch(arg, "/L") || is_switch(arg, "/M") ||
	       is_switch(arg, "/S");
}

static void add_directory(const char *dir, const char *arg)
{
	/* What is wrong, by the model's NameFault. */
	static const char *const faults[] = {
	    "",
	    "no volume in ",
	    "bad volume name in ",
	    "more than one colon in ",
	    "path above the volume root: ",
	    "path too long: ",
	};
	NameFault fault = sim_name_fault(dir);

	if (fault != NameOk)
		exit_with_message(1, faults[fault], arg);
	if (!sim_add_directory(dir))
		exit_with_message(1, "too many directories: ", arg);
}

/* Sets up the workstation from the install switches, all or nothing:
 * any bad switch ends the run before NWSIM is resident. */
void configure(int argc, char **argv)
{
	int mappings = 0;

	sim_default_workstation();
	for (int i = 1; i < argc; i++) {
		const char *a = argv[i], *v, *end;
		int major, minor;

		if (!is_install_switch(a))
			exit_with_message(1, "unknown switch: ", a);
		v = value(a, 2);
		if (is_switch(a, "/V")) {
			major = number(v, 10, &end);
			if (major < 0 || *end != '.')
				exit_with_message(1, "bad version: ", a);
			minor = number(end + 1, 10, &end);
			if (minor < 0 || *end)
				exit_with_message(1, "bad version: ", a);
			sim_set_shell(true, (uint8_t)major, (uint8_t)minor);
		} else if (is_switch(a, "/D")) {
			if (!drive_letter(v[0]) || v[1])
				exit_with_message(1, "bad drive: ", a);
			sim_set_default_drive(drive_letter(v[0]));
		} else if (is_switch(a, "/L")) {
			for (const char *p = v; *p; p++)
				if (!drive_letter(*p))
					exit_with_message(1, "bad drive: ", a);
			for (const char *p = v; *p; p++)
				sim_set_local(drive_letter(*p));
		} else if (is_switch(a, "/M")) {
			if (!drive_letter(v[0]) || v[1] != '=')
				exit_with_message(1, "bad drive: ", a);
			if (++mappings > MAX_MAPPINGS)
				exit_with_message(
				    1, "too many mappings (at most 8): ", a);
			add_directory(v + 2, a);
			sim_map_drive(drive_letter(v[0]), v + 2);
		} else {
			add_directory(v, a);
		}
	}
}
