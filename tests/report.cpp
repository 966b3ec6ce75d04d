/* The DOS build's budgets, measured in the emulator: image size, INT 21h
 * calls per run and instructions executed. */
#include <cstdio>

#include "../sim/sim.h"
#include "emu.h"

/* Instructions by routine, for finding where a run spends them. */
static void profile(const char *tail)
{
	std::vector<uint64_t> counts(0x10000);
	EmuOptions opt;
	opt.profile = &counts;
	sim_default_workstation();
	run_dos(tail, opt);

	std::vector<Symbol> syms;
	for (const Symbol &s : elf_symbols())
		if (s.type == 'T' || s.type == 't')
			syms.push_back(s);
	printf("\ninstructions by routine, PELTRAX %s\n", tail);
	for (size_t i = 0; i < syms.size(); i++) {
		unsigned next =
		    i + 1 < syms.size() ? syms[i + 1].address : 0x10000;
		uint64_t n = 0;
		for (unsigned a = syms[i].address; a < next; a++)
			n += counts[a];
		if (n)
			printf("%8lu  %s\n", (unsigned long)n,
			       syms[i].name.c_str());
	}
}

static EmuRun measure(const char *tail, const std::vector<std::string> &env)
{
	EmuOptions opt;
	opt.environment = env;
	sim_default_workstation();
	return run_dos(tail, opt);
}

int main(int argc, char **argv)
{
	if (argc > 1) {
		profile(argv[1]);
		return 0;
	}
	/* " F:=SYS:PUBLIC" with its leading blank, as COMMAND.COM passes
	 * a command tail. */
	static const char *const tails[] = {"F:=PATH", " F:=SYS:PUBLIC",
					    "F:=SYS:PUBLIC\\UTIL", "?", ""};
	const int n = sizeof tails / sizeof tails[0];
	std::vector<EmuRun> login, tiny;
	for (const char *t : tails) {
		login.push_back(measure(t, LOGIN_ENVIRONMENT));
		tiny.push_back(measure(t, TINY_ENVIRONMENT));
	}
	size_t login_bytes = 0, tiny_bytes = 0;
	for (const std::string &v : LOGIN_ENVIRONMENT)
		login_bytes += v.size() + 1;
	for (const std::string &v : TINY_ENVIRONMENT)
		tiny_bytes += v.size() + 1;
	int bad = 0;

	/* Measured with the login environment; a budget of 0: measured
	 * only.  The instructions with the tiny one stand beside them. */
	auto row = [&](const char *what, unsigned long v, unsigned long max,
		       const char *aim, const char *other) {
		bool ok = max == 0 || v <= max;
		bad += !ok;
		char budget[16] = "-";
		if (max)
			snprintf(budget, sizeof budget, "%lu", max);
		printf("%-40s %8lu %8s %8s %8s  %s\n", what, v, other, budget,
		       aim, max ? (ok ? "ok" : "OVER") : "");
	};
	char other[n][16];
	for (int i = 0; i < n; i++)
		snprintf(other[i], sizeof other[i], "%lu",
			 (unsigned long)tiny[i].instructions);
	printf("PELTRAX.COM, environment of %zu bytes (tiny: %zu)\n",
	       login_bytes, tiny_bytes);
	printf("%-40s %8s %8s %8s %8s\n", "", "measured", "tiny", "budget",
	       "aim");
	row("size in bytes", load_com().size(), 1120, "1024", "");
	row("INT 21h calls, PELTRAX F:=PATH", login[0].interrupts.size(), 4,
	    "4", "");
	row("INT 21h calls, PELTRAX (usage)", login[4].interrupts.size(), 2,
	    "2", "");
	row("instructions, PELTRAX F:=PATH", login[0].instructions, 500, "-",
	    other[0]);
	row("instructions, PELTRAX \" F:=SYS:PUBLIC\"", login[1].instructions,
	    600, "-", other[1]);
	row("instructions, PELTRAX F:=SYS:PUBLIC\\UTIL", login[2].instructions,
	    0, "-", other[2]);
	row("instructions, PELTRAX ?", login[3].instructions, 0, "-", other[3]);
	row("instructions, PELTRAX (usage)", login[4].instructions, 0, "-",
	    other[4]);
	for (int i = 0; i < n; i++) {
		if (login[i].instructions != tiny[i].instructions) {
			printf("PELTRAX %s: the environment changes the run\n",
			       tails[i]);
			bad++;
		}
		for (const EmuRun *r : {&login[i], &tiny[i]})
			if (!r->fault.empty()) {
				printf("fault: %s\n", r->fault.c_str());
				bad++;
			}
	}
	return bad ? 1 : 0;
}
