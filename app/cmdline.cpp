/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>

#include "peltrax.h"
#include "texts.h"

/* The formats printed here are texts of the table that take no
 * arguments, constants, which the compiler cannot see from here. */
#pragma GCC diagnostic ignored "-Wformat-security"

void show_usage()
{
	printf(USAGE_TEXT);
	exit(0);
}

/* Asked once per run, before any argument is looked at. */
static bool check_shell_version()
{
	return query_shell_version() >= MIN_SHELL_MAJOR;
}

/* A drive letter is upper-cased and counted from A = 1 without any
 * check; the shell decides whether the drive exists. */
static uint8_t drive_number(char c)
{
	c = toupper(c);
	return (uint8_t)(c - 'A' + 1);
}

/* The optional drive argument of the query and delete forms. */
static void take_drive(const char *b)
{
	if (!b)
		return;
	if (b[1] != ':')
		return show_usage();
	request.drive = drive_number(b[0]);
}

/* The delete test: the first four characters are "-DEL", the letters in
 * either case.  A letter and its capital differ only in bit 5, and the
 * test stops at the first character that does not match, the NUL
 * included. */
static bool is_delete(const char *a)
{
	if (a[0] != '-')
		return false;
	for (const char *d = "DEL"; *d; d++)
		if ((*++a ^ *d) & ~0x20)
			return false;
	return true;
}

/* A path longer than the shell's buffer is refused, not cut short.  The
 * count runs up from minus the buffer's size, so that the step to zero
 * is itself the test for the buffer's end. */
static void take_path(const char *text)
{
	const int n = PATH_BUFFER_SIZE;

	for (int i = -n; (request.path[n + i] = text[n + i]) != '\0';)
		if (++i == 0)
			return show_usage();
}

void parse_command_line(int argc, char **argv)
{
	if (argc < 2) {
		show_usage();
		__builtin_unreachable(); /* it does not return */
	}

	/* The list ends with a null pointer, so B is null when missing. */
	const char *a = argv[1], *b = argv[2];

	/* The path buffer is still all zero: the request is in static
	 * storage and nothing has written to it yet. */
	request.function = AssignRoot;
	if (!check_shell_version()) {
		printf(SHELL_VERSION_TEXT);
		exit(1);
	}

	/* A query falls through to the tests below; its first argument
	 * can still name a drive or become the path. */
	if (a[0] == '?') {
		request.function = QueryRootDepth;
		take_drive(b);
	}
	if (is_delete(a)) {
		request.function = DeleteRoot;
		take_drive(b);
		return;
	}
	if (a[1] == ':') {
		take_drive(a);
		if (a[2] == '=')
			take_path(a + 3);
		return;
	}
	take_path(a);
}
