/* NWSIM: installs the simulated workstation shell resident under DOS,
 * or talks to the resident copy. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "../sim/sim.h"
#include "nwsim.h"

const int MAX_MAPPINGS = 8;
const int MESSAGE_WIDTH = 79; /* a line of 80 columns, without the wrap */

/* The end of what stays resident, from the link script. */
extern "C" char __resident_end[];

static void usage()
{
	printf("NWSIM 1.1: a simulated NetWare workstation shell\n"
	       "Install:  NWSIM [/V:3.26] [/D:F] [/L:ABC] [/M:G=SYS:LOGIN]...\n"
	       "                [/S:SYS:HOME\\USER]...\n"
	       "  /V shell version, /D default drive, /L local drives,\n"
	       "  /M map a drive (at most 8), /S add a server directory\n"
	       "While resident:\n"
	       "  NWSIM /CD F:PATH  change a network drive's directory\n"
	       "  NWSIM /FAIL:98    the next drive-root request fails with "
	       "code 98 (hex)\n"
	       "  NWSIM /LIST       show the drive table\n"
	       "  NWSIM /UNLOAD     remove NWSIM from memory\n");
	exit(0);
}

/* "NWSIM: ", what is wrong and the argument it is about, on one line
 * that fits an 80-column screen: a long argument is cut short with
 * "...". */
[[noreturn]] static void fail(int status, const char *what, const char *arg)
{
	char shown[MESSAGE_WIDTH + 1];
	int room = MESSAGE_WIDTH - (int)strlen("NWSIM: ") - (int)strlen(what);

	strncpy(shown, arg, sizeof shown - 1);
	shown[sizeof shown - 1] = '\0';
	if ((int)strlen(shown) > room)
		memcpy(shown + room - 3, "...", 4);
	printf("NWSIM: %s%s\n", what, shown);
	exit(status);
}

/* A drive letter, A to Z in either case: 1 to 26, else 0. */
static uint8_t drive_letter(char c)
{
	if (c >= 'a' && c <= 'z')
		c -= 'a' - 'A';
	return c >= 'A' && c <= 'Z' ? (uint8_t)(c - 'A' + 1) : 0;
}

/* A decimal or hexadecimal number of at most 255; -1 when it is not. */
static int number(const char *s, unsigned base, const char **end)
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
static bool is_flag(const char *arg, const char *name)
{
	int n = (int)strlen(name);
	return strncasecmp(arg, name, n) == 0 && arg[n] == '\0';
}

/* True when arg is the switch name, bare or with a colon and a value. */
static bool is_switch(const char *arg, const char *name)
{
	int n = (int)strlen(name);
	return strncasecmp(arg, name, n) == 0 &&
	       (arg[n] == '\0' || arg[n] == ':');
}

/* The value after the colon of a switch whose name is n characters
 * long.  A bare switch has none, and no switch has a default. */
static const char *value(const char *arg, int n)
{
	if (arg[n] != ':' || arg[n + 1] == '\0')
		fail(1, "switch needs a value: ", arg);
	return arg + n + 1;
}

static bool is_install_switch(const char *arg)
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
		fail(1, faults[fault], arg);
	if (!sim_add_directory(dir))
		fail(1, "too many directories: ", arg);
}

/* Sets up the workstation from the install switches, all or nothing:
 * any bad switch ends the run before NWSIM is resident. */
static void configure(int argc, char **argv)
{
	int mappings = 0;

	sim_default_workstation();
	for (int i = 1; i < argc; i++) {
		const char *a = argv[i], *v, *end;
		int major, minor;

		if (!is_install_switch(a))
			fail(1, "unknown switch: ", a);
		v = value(a, 2);
		if (is_switch(a, "/V")) {
			major = number(v, 10, &end);
			if (major < 0 || *end != '.')
				fail(1, "bad version: ", a);
			minor = number(end + 1, 10, &end);
			if (minor < 0 || *end)
				fail(1, "bad version: ", a);
			sim_set_shell(true, (uint8_t)major, (uint8_t)minor);
		} else if (is_switch(a, "/D")) {
			if (!drive_letter(v[0]) || v[1])
				fail(1, "bad drive: ", a);
			sim_set_default_drive(drive_letter(v[0]));
		} else if (is_switch(a, "/L")) {
			for (const char *p = v; *p; p++)
				if (!drive_letter(*p))
					fail(1, "bad drive: ", a);
			for (const char *p = v; *p; p++)
				sim_set_local(drive_letter(*p));
		} else if (is_switch(a, "/M")) {
			if (!drive_letter(v[0]) || v[1] != '=')
				fail(1, "bad drive: ", a);
			if (++mappings > MAX_MAPPINGS)
				fail(1, "too many mappings (at most 8): ", a);
			add_directory(v + 2, a);
			sim_map_drive(drive_letter(v[0]), v + 2);
		} else {
			add_directory(v, a);
		}
	}
}

/* The resident copy's segment, or 0 when there is none. */
static uint16_t find_resident()
{
	Registers r = {};
	int size;

	r.ax = NWSIM_CALL;
	r.bx = NWSIM_ASK;
	int21(r);
	sim_state(&size);
	if (r.bx != NWSIM_ANSWER || r.carry || r.cx != size)
		return 0;
	return r.dx;
}

static FarPointer get_vector()
{
	Registers r = {};
	uint16_t es = 0;

	r.ax = 0x3521;
	int21_segments(r, code_segment(), &es);
	return FarPointer{r.bx, es};
}

static void set_vector(FarPointer to)
{
	Registers r = {};
	uint16_t es = 0;

	r.ax = 0x2521;
	r.dx = to.offset;
	int21_segments(r, to.segment, &es);
}

static void free_memory(uint16_t segment)
{
	Registers r = {};
	uint16_t es = segment;

	r.ah = 0x49;
	int21_segments(r, code_segment(), &es);
}

/* The model's answer to the version request: BH major, BL minor. */
static Registers shell_version()
{
	Registers v = {};

	v.ax = VERSION_REQUEST;
	sim_answer_version(v);
	return v;
}

static void install(int argc, char **argv)
{
	uint16_t *env = (uint16_t *)0x2C;

	configure(argc, argv);
	if (find_resident())
		fail(2, "already installed", "");
	old_int21 = get_vector();
	resident_segment = code_segment();
	if (*env) {
		free_memory(*env);
		*env = 0;
	}
	set_vector(
	    FarPointer{(uint16_t)(uintptr_t)nwsim_isr, resident_segment});
	Registers v = shell_version();
	printf("NWSIM installed: NetWare shell %d.%d%d\n", v.bh, v.bl / 10,
	       v.bl % 10);
	dos_keep(0, ((unsigned)(uintptr_t)__resident_end + 15) / 16);
}

/* The resident copy's workstation, brought into this copy's model. */
static uint16_t fetch()
{
	uint16_t seg = find_resident();
	int size;
	void *state = sim_state(&size);

	if (!seg)
		fail(2, "not installed", "");
	far_read(seg, state, (unsigned)size);
	return seg;
}

static void store(uint16_t seg)
{
	int size;
	void *state = sim_state(&size);

	far_write(seg, state, (unsigned)size);
}

/* The listing's words, one after the other on a line, a word that
 * would pass the last column starting a new line under the first. */
static int column;

static void word(const char *w, const char *indent)
{
	int n = (int)strlen(w);

	if (column == 0) {
		printf("%s", w);
	} else if (column + 1 + n > MESSAGE_WIDTH) {
		printf("\n%s%s", indent, w);
		column = (int)strlen(indent);
	} else {
		printf(" %s", w);
		column++;
	}
	column += n;
}

static void end_line()
{
	printf("\n");
	column = 0;
}

static void list()
{
	static const char drive_indent[] = "   ", server_indent[] = "        ";
	ShellAnswer next;
	Registers v = shell_version();

	printf("NetWare shell %d.%d%d, default drive %c:\n", v.bh, v.bl / 10,
	       v.bl % 10, 'A' + sim_default_drive() - 1);
	for (uint8_t d = 1; d <= SIM_DRIVES; d++) {
		const char *root = sim_drive_root(d);
		char name[] = {(char)('A' + d - 1), ':', '\0'};

		if (sim_drive_kind(d) == DriveLocal) {
			word(name, drive_indent);
			word("local", drive_indent);
			end_line();
		} else if (sim_drive_kind(d) == DriveMapped) {
			word(name, drive_indent);
			word(sim_drive_directory(d), drive_indent);
			if (root) {
				printf(",");
				column++;
				word("root", drive_indent);
				word(root, drive_indent);
			}
			end_line();
		}
	}
	word("Server:", server_indent);
	for (int i = 0; i < sim_directory_count(); i++)
		word(sim_directory(i), server_indent);
	end_line();
	if (sim_pending_answer(&next))
		printf("Next drive-root request: %s %X\n",
		       next.failed ? "fails with code" : "answers", next.code);
}

static void unload(uint16_t seg)
{
	FarPointer now = get_vector(), old;

	if (now.segment != seg || now.offset != (uint16_t)(uintptr_t)nwsim_isr)
		fail(3, "cannot unload, INT 21h was hooked after NWSIM", "");
	far_read(seg, &old_int21, sizeof old_int21);
	old = old_int21;
	set_vector(old);
	free_memory(seg);
	printf("NWSIM removed\n");
}

extern "C" int nwsim_main(int argc, char **argv)
{
	const char *a = argc > 1 ? argv[1] : "";
	const char *end;
	uint16_t seg;
	int code;

	if (argc < 2 || a[0] != '/' || is_install_switch(a))
		install(argc, argv);
	if (is_flag(a, "/?"))
		usage();
	if (is_flag(a, "/CD")) {
		if (argc != 3)
			fail(1, "use NWSIM /CD D:PATH", "");
		if (!drive_letter(argv[2][0]) || argv[2][1] != ':')
			fail(1, "bad drive: ", argv[2]);
		if (strlen(argv[2]) > (size_t)SIM_PATH_SIZE - 1)
			fail(1, "path too long: ", argv[2]);
		seg = fetch();
		switch (sim_change_directory(drive_letter(argv[2][0]),
					     argv[2] + 2)) {
		case 0:
			break;
		case INVALID_DRIVE:
			fail(3, "not a network drive: ", argv[2]);
		default:
			fail(3, "cannot change to ", argv[2]);
		}
		store(seg);
		return 0;
	}
	if (!is_switch(a, "/FAIL") && !is_flag(a, "/LIST") &&
	    !is_flag(a, "/UNLOAD"))
		fail(1, "unknown switch: ", a);
	if (argc > 2)
		fail(1, "one switch at a time: ", a);
	if (is_switch(a, "/FAIL")) {
		code = number(value(a, 5), 16, &end);
		if (code < 0 || *end)
			fail(1, "bad code: ", a);
		seg = fetch();
		sim_fail_next((uint8_t)code);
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
