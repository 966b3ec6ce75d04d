/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* NWSIM's switches, in a DOS session: lines of "NWSIM TAIL" and
 * "PELTRAX TAIL", each tail split as DOS start-up splits it (any other
 * line is skipped).  NWSIM is its switches (nwsim/switches.cpp), its
 * messages and its listing as the host builds them; its resident copy,
 * which under DOS takes over INT 21h (resident_copy.cpp), is kept here
 * as a workstation in memory.  Every line must end with one of NWSIM's
 * answers, each line of it within the screen, and change the resident
 * workstation only as that answer says; a PELTRAX line must show what
 * its arguments make it show against the resident shell, or against
 * none. */
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "../../nwsim/transient.h"
#include "fuzz.h"

extern "C" int nwsim_main(int argc, char **argv);

namespace
{

bool resident;
std::vector<uint8_t> resident_state;

} // namespace

/* resident_copy.cpp's calls, on the resident copy kept here. */
void install()
{
	if (resident)
		exit_with_message(2, "already installed", "");
	resident_state = model_state();
	resident = true;
	printf("NWSIM installed: ");
	print_shell_version();
	printf("\n");
	exit(0);
}

uint16_t fetch_workstation()
{
	if (!resident)
		exit_with_message(2, "not installed", "");
	set_model_state(resident_state);
	return 1;
}

void store_workstation(uint16_t)
{
	resident_state = model_state();
}

void unload(uint16_t)
{
	resident = false;
	printf("NWSIM removed\n");
}

namespace
{

View resident_view()
{
	set_model_state(resident_state);
	return view();
}

std::string version(const View &v)
{
	return std::to_string(v.major) + "." + std::to_string(v.minor / 10) +
	       std::to_string(v.minor % 10);
}

/* The workstation a successful install sets up: the default one, each
 * switch in turn changing it. */
View configured(const std::vector<std::string> &args)
{
	sim_default_workstation();
	View v = view();
	for (const std::string &arg : args) {
		std::string name = upper(arg.substr(0, 2)),
			    value = arg.substr(3);
		int drive = upper(value)[0] - 'A' + 1;
		if (name == "/V") {
			int major = atoi(value.c_str()),
			    minor = atoi(value.c_str() + value.find('.') + 1);
			FUZZ_EXPECT(major <= 255 && minor <= 255,
				    "a version NWSIM takes");
			v.major = (uint8_t)major;
			v.minor = (uint8_t)minor;
		} else if (name == "/D") {
			v.default_drive = (uint8_t)drive;
		} else if (name == "/L") {
			for (char c : upper(value))
				v.drive[c - 'A' + 1] =
				    DriveView{DriveLocal, "", ""};
		} else if (name == "/M") {
			FUZZ_EXPECT(add_directory_to(v, value.substr(2)),
				    "/M's directory is added");
			v.drive[drive] = DriveView{
			    DriveMapped, resolved(v, 0, value.substr(2)), ""};
		} else if (name == "/S") {
			FUZZ_EXPECT(add_directory_to(v, value),
				    "/S's directory is added");
		}
	}
	return v;
}

/* NWSIM /LIST: the drive table, its words wrapped at the screen's
 * last column, a new line under the first word's indent. */
std::string listing(const View &v)
{
	std::string out, line;
	auto word = [&](const std::string &w, const std::string &indent) {
		if (line.empty()) {
			line = w;
		} else if (line.size() + 1 + w.size() > MESSAGE_WIDTH) {
			out += line + "\n";
			line = indent + w;
		} else {
			line += " " + w;
		}
	};
	auto end_line = [&] {
		out += line + "\n";
		line.clear();
	};

	out = "NetWare shell " + version(v) + ", default drive " +
	      std::string(1, (char)('A' + v.default_drive - 1)) + ":\n";
	for (int d = 1; d <= SIM_DRIVES; d++) {
		const DriveView &dv = v.drive[d];
		std::string name = std::string(1, (char)('A' + d - 1)) + ":";
		if (dv.kind == DriveLocal) {
			word(name, "   ");
			word("local", "   ");
			end_line();
		} else if (dv.kind == DriveMapped) {
			word(name, "   ");
			word(dv.dir, "   ");
			if (!dv.root.empty()) {
				line += ",";
				word("root", "   ");
				word(dv.root, "   ");
			}
			end_line();
		}
	}
	word("Server:", "        ");
	for (const std::string &d : v.dirs)
		word(d, "        ");
	end_line();
	if (v.pending) {
		char next[64];
		snprintf(next, sizeof next, "Next drive-root request: %s %X\n",
			 v.next.failed ? "fails with code" : "answers",
			 v.next.code);
		out += next;
	}
	return out;
}

void nwsim_line(const std::string &tail)
{
	std::vector<std::string> args = dos_arguments(tail);
	std::vector<std::string> argv = {""};
	argv.insert(argv.end(), args.begin(), args.end());
	bool was = resident;
	std::vector<uint8_t> held = resident_state;
	View before = was ? resident_view() : View{};

	ProgramRun r = run_program(nwsim_main, argv);
	FUZZ_EXPECT(r.out.empty() || r.out.back() == '\n',
		    "NWSIM ends its text with a line end");
	for (size_t i = 0, end; i < r.out.size(); i = end + 1) {
		end = r.out.find('\n', i);
		FUZZ_EXPECT(end - i <= (size_t)MESSAGE_WIDTH,
			    "NWSIM's lines fit the screen");
	}
	if (r.status != 0) {
		FUZZ_EXPECT(r.status <= 3, "NWSIM's ERRORLEVELs");
		FUZZ_EXPECT(r.out.compare(0, 7, "NWSIM: ") == 0 &&
				r.out.find('\n') == r.out.size() - 1,
			    "NWSIM says what is wrong in one line");
		FUZZ_EXPECT(resident == was && resident_state == held,
			    "a refused command changes nothing");
		return;
	}

	std::string first = args.empty() ? "" : upper(args[0]);
	if (!was && resident) {
		View v = resident_view();
		check_workstation(v);
		FUZZ_EXPECT_EQ(r.out,
			       "NWSIM installed: NetWare shell " + version(v) +
				   "\n",
			       "NWSIM's install line");
		View want = configured(args);
		if (!(v == want))
			fuzz_fail("the workstation installed", shown(v),
				  shown(want));
		return;
	}
	FUZZ_EXPECT_EQ(resident, was && first != "/UNLOAD",
		       "only an install or /UNLOAD changes what is resident");
	if (first == "/?") {
		const std::string head =
		    "NWSIM 1.1: a simulated NetWare workstation shell\n";
		FUZZ_EXPECT(r.out.compare(0, head.size(), head) == 0,
			    "NWSIM's usage text");
		FUZZ_EXPECT(resident_state == held, "/? changes nothing");
		return;
	}
	FUZZ_EXPECT(was, "only /? and an install run with none resident");
	View want = before;
	if (first == "/UNLOAD") {
		FUZZ_EXPECT_EQ(r.out, std::string("NWSIM removed\n"),
			       "/UNLOAD's line");
		FUZZ_EXPECT(!resident, "/UNLOAD removes NWSIM");
		return;
	} else if (first == "/LIST") {
		FUZZ_EXPECT_EQ(r.out, listing(before), "NWSIM /LIST");
	} else if (first == "/CD") {
		FUZZ_EXPECT_EQ(r.out, std::string(), "/CD's answer");
		uint8_t drive = (uint8_t)(upper(args[1])[0] - 'A' + 1);
		FUZZ_EXPECT_EQ(answer_cd(want, drive, args[1].substr(2)), 0,
			       "/CD's change of directory");
	} else if (first.compare(0, 6, "/FAIL:") == 0) {
		FUZZ_EXPECT_EQ(r.out, std::string(), "/FAIL's answer");
		want.pending = true;
		want.next = ShellAnswer{
		    true, (uint8_t)strtol(first.c_str() + 6, 0, 16)};
	} else {
		fuzz_fail("a command NWSIM takes", shown(args[0]), "");
	}
	View now = resident_view();
	check_workstation(now);
	if (!(now == want))
		fuzz_fail("the resident workstation", shown(now), shown(want));
}

void peltrax_line(const std::string &tail)
{
	if (resident) {
		set_model_state(resident_state);
	} else {
		sim_reset();
		sim_set_shell(false, 0, 0);
	}
	check_host_peltrax(dos_arguments(tail));
	if (resident)
		resident_state = model_state();
}

/* The tail after a line's first word when it is `program`, or false. */
bool tail_of(const std::string &line, const char *program, std::string *tail)
{
	std::string p = program;
	if (line.compare(0, p.size(), p) != 0 ||
	    (line.size() > p.size() && line[p.size()] != ' '))
		return false;
	*tail = line.substr(std::min(line.size(), p.size() + 1));
	return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::string session((const char *)data, size), tail;

	resident = false;
	resident_state.clear();
	for (size_t i = 0, end; i < session.size(); i = end + 1) {
		end = session.find('\n', i);
		if (end == session.npos)
			end = session.size();
		std::string line = session.substr(i, end - i);
		if (tail_of(line, "NWSIM", &tail))
			nwsim_line(tail);
		else if (tail_of(line, "PELTRAX", &tail))
			peltrax_line(tail);
	}
	return 0;
}
