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

void report_result(RootFunction function, uint8_t code)
{
	switch (function) {
	case AssignRoot:
		printf("Assign root successfull\n");
		break;
	case DeleteRoot:
		printf("Delete root successfull\n");
		break;
	case QueryRootDepth:
		if (code == NO_ROOT_ASSIGNED)
			printf("No root assigned");
		else
			printf("You are %d level(s) below the assigned root",
			       (int)code);
		break;
	}
}
