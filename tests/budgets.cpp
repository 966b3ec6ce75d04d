/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* peltrax_report: PELTRAX.COM's budgets, measured in the emulated CPU
 * (emu.h): image size, INT 21h calls per run and instructions
 * executed, and the image's bytes by part, from its link map.  The
 * test dos.budgets runs it, and so does scripts/report. */
#include <cstdio>
#include <cstring>

#include "../sim/sim.h"
#include "emu.h"

/* The parts of the image, by the object each input section comes from
 * (anything else is the program's own code, the shell's included, as
 * LTO makes it). */
static const struct {
	const char *name, *object;
} PARTS[] = {
    {"start-up", "/crt0.S.o"},	 {"printf", "/printf_short.S.o"},
    {"intcall", "/intcall.S.o"}, {"app code", nullptr},
    {"texts", "/texts_dos.S.o"},
};
const int PART_COUNT = sizeof PARTS / sizeof PARTS[0];

static bool ends_with(const char *s, const char *end)
{
	size_t n = strlen(s), m = strlen(end);
	return n >= m && strcmp(s + n - m, end) == 0;
}

static int part_of(const char *object)
{
	int code = 0;
	for (int i = 0; i < PART_COUNT; i++) {
		if (!PARTS[i].object)
			code = i;
		else if (ends_with(object, PARTS[i].object))
			return i;
	}
	return code;
}

/* The bytes of each part, from the input sections that the link map
 * lists inside the image, from 100h on; a section whose name is too
 * long for its line has the rest on the next.  False when they do not
 * add up to the image. */
static bool image_parts(unsigned long bytes[], size_t image_size)
{
	std::string path = PELTRAX_COM;
	path.replace(path.size() - 3, 3, "MAP");
	FILE *map = fopen(path.c_str(), "r");
	if (!map)
		return false;
	char line[512], first[256], object[256];
	unsigned long address, size, sum = 0;
	bool split = false; /* the line before held only a section's name */
	while (fgets(line, sizeof line, map)) {
		bool section = line[0] == ' ' && line[1] == '.';
		int n = sscanf(line, " %255s 0x%lx 0x%lx %255s", first,
			       &address, &size, object);
		bool listed = (section && n == 4) ||
			      (split && sscanf(line, " 0x%lx 0x%lx %255s",
					       &address, &size, object) == 3);
		split = section && n == 1;
		if (!listed || address < 0x100 || address >= 0x100 + image_size)
			continue;
		bytes[part_of(object)] += size;
		sum += size;
	}
	fclose(map);
	return sum == image_size;
}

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
	/* The runs measured.  " F:=SYS:PUBLIC" with its leading blank, as
	 * COMMAND.COM passes a command tail. */
	static const struct {
		const char *tail, *what;
		unsigned long budget;
	} runs[] = {
	    {"F:=PATH", "PELTRAX F:=PATH", 500},
	    {" F:=SYS:PUBLIC", "PELTRAX \" F:=SYS:PUBLIC\"", 600},
	    {"F:=SYS:PUBLIC\\UTIL", "PELTRAX F:=SYS:PUBLIC\\UTIL", 0},
	    {"?", "PELTRAX ?", 0},
	    {"", "PELTRAX (usage)", 0},
	};
	const int n = sizeof runs / sizeof runs[0];
	std::vector<EmuRun> login, tiny;
	for (const auto &r : runs) {
		login.push_back(measure(r.tail, LOGIN_ENVIRONMENT));
		tiny.push_back(measure(r.tail, TINY_ENVIRONMENT));
	}
	size_t login_bytes = 0, tiny_bytes = 0;
	for (const std::string &v : LOGIN_ENVIRONMENT)
		login_bytes += v.size() + 1;
	for (const std::string &v : TINY_ENVIRONMENT)
		tiny_bytes += v.size() + 1;
	int bad = 0;

	/* Measured with the login environment, the tiny one's figure
	 * beside it; a budget or an aim of 0: none. */
	auto row = [&](const std::string &what, unsigned long v,
		       unsigned long max, unsigned long aim,
		       const EmuRun *with_tiny) {
		bool ok = max == 0 || v <= max;
		bad += !ok;
		char t[24] = "", b[24] = "-", a[24] = "-";
		if (with_tiny)
			snprintf(t, sizeof t, "%lu",
				 (unsigned long)with_tiny->instructions);
		if (max)
			snprintf(b, sizeof b, "%lu", max);
		if (aim)
			snprintf(a, sizeof a, "%lu", aim);
		printf("%-40s %8lu %8s %8s %8s  %s\n", what.c_str(), v, t, b, a,
		       max ? (ok ? "ok" : "OVER") : "");
	};
	printf("PELTRAX.COM, environment of %zu bytes (tiny: %zu)\n",
	       login_bytes, tiny_bytes);
	printf("%-40s %8s %8s %8s %8s\n", "", "measured", "tiny", "budget",
	       "aim");
	size_t size = load_com().size();
	unsigned long parts[PART_COUNT] = {};
	row("size in bytes", size, 1024, 1000, nullptr);
	if (!image_parts(parts, size)) {
		printf("the link map's parts do not add up to the image\n");
		bad++;
	}
	for (int i = 0; i < PART_COUNT; i++)
		row(std::string("  ") + PARTS[i].name, parts[i], 0, 0, nullptr);
	row("INT 21h calls, PELTRAX F:=PATH", login[0].interrupts.size(), 4, 4,
	    nullptr);
	row("INT 21h calls, PELTRAX (usage)", login[4].interrupts.size(), 2, 2,
	    nullptr);
	for (int i = 0; i < n; i++)
		row(std::string("instructions, ") + runs[i].what,
		    login[i].instructions, runs[i].budget, 0, &tiny[i]);
	for (int i = 0; i < n; i++) {
		if (login[i].instructions != tiny[i].instructions) {
			printf("PELTRAX %s: the environment changes the run\n",
			       runs[i].tail);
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
