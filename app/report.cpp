#include <stdio.h>
#include <stdlib.h>

#include "peltrax.h"

/* The shell's code doubles as the exit status, so batch files can test
 * ERRORLEVEL against it. */
void report_failure(uint8_t code, const char *path)
{
	if (code == PATH_NOT_FOUND)
		printf("ERROR - Path not found!\nPath = '%s'%c\n", path, BELL);
	else
		printf("ERROR %X OCCURED!%c\n", (unsigned)code, BELL);
	exit(code);
}

/* The text is chosen first and printed once; only the depth text reads
 * the code. */
void report_result(RootFunction function, uint8_t code)
{
	const char *text = "Assign root successfull\n";

	if (function == DeleteRoot)
		text = "Delete root successfull\n";
	if (function == QueryRootDepth)
		text = code == NO_ROOT_ASSIGNED
			   ? "No root assigned"
			   : "You are %d level(s) below the assigned root";
	printf(text, (int)code);
}
