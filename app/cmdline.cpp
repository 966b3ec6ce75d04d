#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "peltrax.h"

void show_usage()
{
	printf("PELTRAX V1.1\n"
	       "Usage : PELTRAX D:[=PATH]\n"
	       " or   : PELTRAX [D:=]PATH\n"
	       " or   : PELTRAX -DEL [D:]\n"
	       " or   : PELTRAX ? [D:]");
	exit(0);
}

/* A drive letter is upper-cased and counted from A = 1 without any
 * check; the shell decides whether the drive exists. */
static uint8_t drive_number(char c)
{
	if (c >= 'a' && c <= 'z')
		c -= 'a' - 'A';
	return (uint8_t)(c - 'A' + 1);
}

/* The optional drive argument of the query and delete forms. */
static void take_drive(const char *b)
{
	if (!b)
		return;
	if (b[1] != ':')
		show_usage();
	request.drive = drive_number(b[0]);
}

/* A path longer than the shell's buffer is refused, not cut short. */
static void take_path(const char *text)
{
	int i = 0;

	while ((request.path[i] = text[i]) != '\0')
		if (++i == PATH_BUFFER_SIZE)
			show_usage();
}

void parse_command_line(int argc, char **argv)
{
	const char *a = argc > 1 ? argv[1] : 0;
	const char *b = argc > 2 ? argv[2] : 0;

	if (!a)
		show_usage();
	request.function = AssignRoot;
	memset(request.path, 0, PATH_BUFFER_SIZE);
	if (!check_shell_version()) {
		printf("\nWrong NetWare Shell Version\n%c", BELL);
		exit(1);
	}

	/* A query falls through to the tests below; its first argument
	 * can still name a drive or become the path. */
	if (a[0] == '?') {
		request.function = QueryRootDepth;
		take_drive(b);
	}
	if (strncasecmp(a, "-DEL", 4) == 0) {
		request.function = DeleteRoot;
		take_drive(b);
		return;
	}
	if (a[1] == ':') {
		request.drive = drive_number(a[0]);
		if (a[2] == '=')
			take_path(a + 3);
		return;
	}
	take_path(a);
}
