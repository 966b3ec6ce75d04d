/* The DOS build's budgets, measured in the emulator: image size, INT 21h
 * calls per run and instructions executed. */
#include <cstdio>

#include "../sim/sim.h"
#include "emu.h"

static EmuRun measure(const char *tail)
{
	sim_default_workstation();
	return run_dos(tail);
}

/* Instructions by routine, for finding where a run spends them. */
static void profile(const char *tail)
{
	std::vector<uint64_t> counts(0x10000);
	EmuOptions opt;
	opt.profile = &counts;
	sim_default_workstation();
	run_dos(tail, opt);

	std::string cmd = "nm -n " PELTRAX_COM;
	cmd.replace(cmd.size() - 3, 3, "ELF");
	FILE *nm = popen(cmd.c_str(), "r");
	unsigned addr, next;
	char type, name[256], line[300];
	std::vector<std::pair<unsigned, std::string>> syms;
	while (nm && fgets(line, sizeof line, nm))
		if (sscanf(line, "%x %c %255s", &addr, &type, name) == 3 &&
		    (type == 'T' || type == 't'))
			syms.push_back({addr, name});
	if (nm)
		pclose(nm);
	printf("\ninstructions by routine, PELTRAX %s\n", tail);
	for (size_t i = 0; i < syms.size(); i++) {
		next = i + 1 < syms.size() ? syms[i + 1].first : 0x10000;
		uint64_t n = 0;
		for (unsigned a = syms[i].first; a < next; a++)
			n += counts[a];
		if (n)
			printf("%8lu  %s\n", (unsigned long)n,
			       syms[i].second.c_str());
	}
}

int main(int argc, char **argv)
{
	if (argc > 1) {
		profile(argv[1]);
		return 0;
	}
	size_t size = load_com().size();
	EmuRun request = measure("F:=PATH"), usage = measure("");
	EmuRun query = measure("?"), assign = measure("F:=SYS:PUBLIC\\UTIL");
	int bad = 0;

	/* A budget of 0: measured only. */
	auto row = [&](const char *what, unsigned long v, unsigned long max,
		       const char *aim) {
		bool ok = max == 0 || v <= max;
		bad += !ok;
		if (max)
			printf("%-44s %8lu %8lu %8s  %s\n", what, v, max, aim,
			       ok ? "ok" : "OVER");
		else
			printf("%-44s %8lu %8s %8s\n", what, v, "-", aim);
	};
	printf("%-44s %8s %8s %8s\n", "PELTRAX.COM", "measured", "budget",
	       "aim");
	row("size in bytes", size, 1536, "1024");
	row("INT 21h calls, PELTRAX F:=PATH", request.interrupts.size(), 4,
	    "4");
	row("INT 21h calls, PELTRAX (usage)", usage.interrupts.size(), 2, "2");
	row("instructions, PELTRAX F:=PATH", request.instructions, 1500,
	    "<1000");
	row("instructions, PELTRAX F:=SYS:PUBLIC\\UTIL", assign.instructions, 0,
	    "-");
	row("instructions, PELTRAX ?", query.instructions, 0, "-");
	row("instructions, PELTRAX (usage)", usage.instructions, 0, "-");
	for (const EmuRun *r : {&request, &usage, &query, &assign})
		if (!r->fault.empty()) {
			printf("fault: %s\n", r->fault.c_str());
			bad++;
		}
	return bad ? 1 : 0;
}
