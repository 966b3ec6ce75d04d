/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* PELTRAX: one drive-root request to the NetWare shell per run. */
#ifndef APP_PELTRAX_H
#define APP_PELTRAX_H

#include <stdint.h>
#include "../shell/shell.h"

/* The request this run makes; filled by the command line, read by the
 * entry routine, handed to the shell. */
struct RootRequest {
	RootFunction function;
	uint8_t drive; /* 0: none named, 1: A, 2: B ... */
	char path[PATH_BUFFER_SIZE];
};

extern RootRequest request;

/* The entry routine, called by the start-up code of each platform with
 * the program's name and then its arguments.  No argument is empty; the
 * name may be (DOS's start-up passes it so, as nothing reads it). */
extern "C" int peltrax_main(int argc, char **argv);
void parse_command_line(int argc, char **argv);
/* Prints the usage text and ends the run with status 0.  It never
 * returns, but is not declared so, and noipa keeps the compiler from
 * finding out: its callers then reach it by a jump, not by a call, 4
 * bytes fewer each in PELTRAX.COM.  noipa is GNU g++'s, which builds
 * the DOS programs; a host build by another compiler goes without. */
#if __has_attribute(noipa)
__attribute__((noipa))
#endif
void show_usage();
[[noreturn]] void report_failure(uint8_t code, const char *path);
void report_result(RootFunction function, uint8_t code);

#endif
