/* Start-up on the host.  DOS start-up never makes an empty argument (an
 * empty pair of quotes gives none); a host shell can pass one, and here
 * it does not count either. */
#include "../app/peltrax.h"
#include "host.h"

int host_start(int argc, char **argv)
{
	int n = 1;

	for (int i = 1; i < argc; i++)
		if (argv[i][0] != '\0')
			argv[n++] = argv[i];
	argv[n] = 0;
	return peltrax_main(n, argv);
}
