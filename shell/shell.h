/* The program's whole boundary with the NetWare workstation shell. */
#ifndef SHELL_SHELL_H
#define SHELL_SHELL_H

#include <stdint.h>

/* Function code of a drive-root request; the same number goes in AL. */
enum RootFunction : uint8_t {
	AssignRoot = 5,
	DeleteRoot = 6,
	QueryRootDepth = 7,
};

/* What a drive-root request hands back: on failure the shell's error
 * code, after a depth query the number of levels (FFh: no root). */
struct ShellAnswer {
	bool failed;
	uint8_t code;
};

const uint8_t MIN_SHELL_MAJOR = 3;

uint8_t query_shell_version();
bool check_shell_version();
ShellAnswer call_drive_root(RootFunction function, uint8_t drive,
			    const char *path);

#endif
