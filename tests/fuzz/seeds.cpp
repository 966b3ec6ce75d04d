/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The fuzz targets' seeds, made by the build from the shared table of
 * cases (tests/cases.cpp): for each case a file per target, named after
 * it, in DIR/TARGET/, and DIR/TARGET.seeds listing them for libFuzzer's
 * -seed_inputs.
 *
 *	fuzz_seeds DIR
 *
 * A case's setup is written as the script that makes the same
 * workstation from the default one; a setup that no script makes
 * stops the build. */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "fuzz.h"

namespace
{

std::string letter(int d)
{
	return std::string(1, (char)('A' + d - 1));
}

/* The case's setup as a script, and the workstation it makes. */
std::vector<Op> setup_script(const Case &c, View *made)
{
	sim_default_workstation();
	View base = view();
	if (c.setup)
		c.setup();
	View want = view();
	std::vector<Op> ops;

	if (want.present != base.present || want.major != base.major ||
	    want.minor != base.minor)
		ops.push_back(
		    Op{'S', want.present, want.major, want.minor, ""});
	for (const std::string &d : want.dirs)
		if (!listed(base.dirs, d))
			ops.push_back(Op{'A', 0, 0, 0, d});
	if (want.default_drive != base.default_drive)
		ops.push_back(Op{'D', want.default_drive, 0, 0, ""});
	for (uint8_t d = 1; d <= SIM_DRIVES; d++) {
		const DriveView &dv = want.drive[d];
		if (dv == base.drive[d])
			continue;
		if (dv.kind == DriveLocal) {
			ops.push_back(Op{'L', d, 0, 0, ""});
		} else if (dv.kind == DriveMapped && !dv.root.empty()) {
			ops.push_back(Op{'R', AssignRoot, d, 0, dv.root});
			if (dv.dir != dv.root)
				ops.push_back(Op{'C', d, 0, 0, dv.dir});
		} else if (dv.kind == DriveMapped) {
			ops.push_back(Op{'M', d, 0, 0, dv.dir});
		}
	}
	if (want.pending)
		ops.push_back(Op{'F', want.next.failed, want.next.code, 0, ""});

	sim_default_workstation();
	for (const Op &op : ops)
		apply(op);
	if (!(view() == want)) {
		fprintf(stderr,
			"fuzz_seeds: case %s: no script makes its "
			"workstation\n",
			c.name);
		exit(1);
	}
	*made = want;
	return ops;
}

/* The same workstation set up through NWSIM, as far as its switches
 * and PELTRAX reach: an answer set in advance that is no failure is
 * left out. */
std::string nwsim_setup(const View &want)
{
	sim_default_workstation();
	View base = view();
	std::string install = "NWSIM", after;
	char s[80];

	if (!want.present)
		return "";
	if (want.major != base.major || want.minor != base.minor) {
		snprintf(s, sizeof s, " /V:%d.%d", want.major, want.minor);
		install += s;
	}
	if (want.default_drive != base.default_drive)
		install += " /D:" + letter(want.default_drive);
	for (int d = 1; d <= SIM_DRIVES; d++) {
		const DriveView &dv = want.drive[d];
		if (dv == base.drive[d])
			continue;
		if (dv.kind == DriveLocal) {
			install += " /L:" + letter(d);
		} else if (dv.root.empty()) {
			install += " /M:" + letter(d) + "=" + dv.dir;
		} else {
			after += "PELTRAX " + letter(d) + ":=" + dv.root + "\n";
			if (dv.dir != dv.root)
				after += "NWSIM /CD " + letter(d) + ":" +
					 dv.dir + "\n";
		}
	}
	for (const std::string &d : want.dirs)
		if (!listed(base.dirs, d))
			install += " /S:" + d;
	if (want.pending && want.next.failed) {
		snprintf(s, sizeof s, "NWSIM /FAIL:%X\n", want.next.code);
		after += s;
	}
	return install + "\n" + after;
}

/* The tail DOS would pass for the arguments, or "" when none does
 * without quotes. */
std::string tail_for(const std::vector<std::string> &args)
{
	std::vector<std::string> given;
	std::string tail;
	for (const std::string &a : args) {
		if (!a.empty())
			given.push_back(a);
		tail += (tail.empty() ? "" : " ") + a;
	}
	return tail.size() <= 126 && dos_arguments(tail) == given ? tail : "";
}

} // namespace

int main(int argc, char **argv)
{
	namespace fs = std::filesystem;
	if (argc != 2) {
		fprintf(stderr, "usage: fuzz_seeds DIR\n");
		return 2;
	}
	const fs::path dir = fs::absolute(argv[1]);
	std::map<std::string, std::vector<fs::path>> made;
	/* A target's folder holds this table's seeds alone. */
	auto seed = [&](const char *target, const Case &c,
			const std::string &text) {
		if (!made.count(target)) {
			fs::remove_all(dir / target);
			fs::create_directories(dir / target);
		}
		fs::path file = dir / target / c.name;
		std::ofstream(file, std::ios::binary) << text;
		made[target].push_back(file);
	};

	for (const Case &c : CASES) {
		View want;
		std::string script = write_script(setup_script(c, &want));
		std::string tail = tail_for(c.args), args;
		for (const std::string &a : c.args)
			args += a + '\0';

		seed("cmdline", c, script + "|" + args);
		if (!tail.empty() || c.args.empty())
			seed("dos_cmdline", c, script + "|" + tail);

		std::vector<Op> asked;
		for (const Req &q : c.requests)
			if (q.ax == VERSION_REQUEST)
				asked.push_back(Op{'V', q.bl, 0, 0, ""});
			else
				asked.push_back(
				    Op{'R', (uint8_t)q.ax, q.bl, 0, q.path});
		seed("requests", c, script + write_script(asked));

		std::string session = nwsim_setup(want);
		if (!tail.empty() || c.args.empty())
			session += "PELTRAX " + tail + "\n";
		seed("nwsim_switches", c,
		     session + "NWSIM /LIST\nNWSIM /UNLOAD\n");
	}
	for (const auto &[target, files] : made) {
		std::string list;
		for (const fs::path &f : files)
			list += (list.empty() ? "" : ",") + f.string();
		std::ofstream(dir / (target + ".seeds")) << list;
	}
	return 0;
}
