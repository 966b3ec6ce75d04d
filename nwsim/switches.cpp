/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* NWSIM's switches, in one table: the install switches, which set up
 * the workstation before NWSIM goes resident, and those that talk to
 * the resident copy, one at a time. */
#include <ctype.h>
#include <string.h>
#include <strings.h>

#include "../sim/sim.h"
#include "transient.h"

const int MAX_MAPPINGS = 8;

/* The drive a letter names, A to Z in either case: 1 to 26; 0 for
 * any other character. */
static uint8_t drive_number(char c)
{
	c = toupper(c);
	return c >= 'A' && c <= 'Z' ? (uint8_t)(c - 'A' + 1) : 0;
}

/* A decimal or hexadecimal number of at most 255; -1 when it is not. */
static int read_number(const char *s, unsigned base, const char **end)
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

/* The install switches: v is the value after the colon of arg. */
static void set_version(const char *v, const char *arg)
{
	const char *end;
	int major = read_number(v, 10, &end), minor;

	if (major < 0 || *end != '.')
		exit_with_message(1, "bad version: ", arg);
	minor = read_number(end + 1, 10, &end);
	if (minor < 0 || *end)
		exit_with_message(1, "bad version: ", arg);
	sim_set_shell(true, (uint8_t)major, (uint8_t)minor);
}

static void set_default_drive(const char *v, const char *arg)
{
	if (!drive_number(v[0]) || v[1])
		exit_with_message(1, "bad drive: ", arg);
	sim_set_default_drive(drive_number(v[0]));
}

static void set_local(const char *v, const char *arg)
{
	for (const char *p = v; *p; p++)
		if (!drive_number(*p))
			exit_with_message(1, "bad drive: ", arg);
	for (const char *p = v; *p; p++)
		sim_set_local(drive_number(*p));
}

/* The /M switches configure() has taken. */
static int mappings;

static void map_drive(const char *v, const char *arg)
{
	if (!drive_number(v[0]) || v[1] != '=')
		exit_with_message(1, "bad drive: ", arg);
	if (++mappings > MAX_MAPPINGS)
		exit_with_message(1, "too many mappings (at most 8): ", arg);
	add_directory(v + 2, arg);
	sim_map_drive(drive_number(v[0]), v + 2);
}

static void add_server_directory(const char *v, const char *arg)
{
	add_directory(v, arg);
}

/* The switches for the resident copy: arg is the switch itself, path
 * the argument after it, for /CD. */
static void change_directory(const char *, const char *path)
{
	uint16_t seg;

	if (!drive_number(path[0]) || path[1] != ':')
		exit_with_message(1, "bad drive: ", path);
	if (strlen(path) > (size_t)PATH_BUFFER_SIZE - 1)
		exit_with_message(1, "path too long: ", path);
	seg = fetch_workstation();
	switch (sim_change_directory(drive_number(path[0]), path + 2)) {
	case 0:
		break;
	case INVALID_DRIVE:
		exit_with_message(3, "not a network drive: ", path);
	default:
		exit_with_message(3, "cannot change to ", path);
	}
	store_workstation(seg);
}

static void fail_next(const char *arg, const char *)
{
	const char *end;
	int code = read_number(switch_value(arg, 5), 16, &end);
	uint16_t seg;

	if (code < 0 || *end)
		exit_with_message(1, "bad code: ", arg);
	seg = fetch_workstation();
	sim_force_next(true, (uint8_t)code);
	store_workstation(seg);
}

static void show_list(const char *, const char *)
{
	fetch_workstation();
	list_drives();
}

static void unload_copy(const char *, const char *)
{
	unload(fetch_workstation());
}

static void show_usage(const char *, const char *)
{
	usage();
}

/* How a switch is written and what it takes.  An install switch and
 * /FAIL are written NAME:VALUE, or bare, which is then refused for the
 * missing value; the others are NAME alone.  A resident switch takes
 * no other argument, but /? takes any and /CD exactly one. */
enum SwitchKind : uint8_t { Install, Value, Alone, AnyArguments, OneArgument };

/* Each switch and what runs it: for an install switch, with its value
 * and itself; for a resident one, with itself and the argument after. */
static const struct Switch {
	const char *name;
	void (*run)(const char *, const char *);
	SwitchKind kind;
} SWITCHES[] = {
    {"/V", set_version, Install},
    {"/D", set_default_drive, Install},
    {"/L", set_local, Install},
    {"/M", map_drive, Install},
    {"/S", add_server_directory, Install},
    {"/?", show_usage, AnyArguments},
    {"/CD", change_directory, OneArgument},
    {"/FAIL", fail_next, Value},
    {"/LIST", show_list, Alone},
    {"/UNLOAD", unload_copy, Alone},
};

/* The switch arg is, in either case, or 0. */
static const Switch *find_switch(const char *arg)
{
	for (const Switch &s : SWITCHES) {
		int n = (int)strlen(s.name);
		if (strncasecmp(arg, s.name, n) == 0 &&
		    (arg[n] == '\0' ||
		     (arg[n] == ':' && (s.kind == Install || s.kind == Value))))
			return &s;
	}
	return 0;
}

const char *switch_value(const char *arg, int n)
{
	if (arg[n] != ':' || arg[n + 1] == '\0')
		exit_with_message(1, "switch needs a value: ", arg);
	return arg + n + 1;
}

bool is_install_switch(const char *arg)
{
	const Switch *s = find_switch(arg);
	return s && s->kind == Install;
}

/* Sets up the workstation from the install switches, all or nothing:
 * any bad switch ends the run before NWSIM is resident. */
void configure(int argc, char **argv)
{
	sim_default_workstation();
	mappings = 0;
	for (int i = 1; i < argc; i++) {
		const Switch *s = find_switch(argv[i]);
		if (!s || s->kind != Install)
			exit_with_message(1, "unknown switch: ", argv[i]);
		s->run(switch_value(argv[i], 2), argv[i]);
	}
}

void run_resident_switch(int argc, char **argv)
{
	const char *a = argv[1];
	const Switch *s = find_switch(a);

	if (!s || s->kind == Install)
		exit_with_message(1, "unknown switch: ", a);
	if (s->kind == OneArgument && argc != 3)
		exit_with_message(1, "use NWSIM /CD D:PATH", "");
	if ((s->kind == Value || s->kind == Alone) && argc > 2)
		exit_with_message(1, "one switch at a time: ", a);
	s->run(a, argv[2]);
}
