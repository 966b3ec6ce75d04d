/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* NWSIM /LIST: the drive table, its words wrapped to the screen. */
#include <stdio.h>
#include <string.h>

#include "../sim/sim.h"
#include "transient.h"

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

void list_drives()
{
	static const char drive_indent[] = "   ", server_indent[] = "        ";
	ShellAnswer next;

	print_shell_version();
	printf(", default drive %c:\n", 'A' + sim_default_drive() - 1);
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
