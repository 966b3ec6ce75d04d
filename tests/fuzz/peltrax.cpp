/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* What a run of PELTRAX must show, worked out from its command-line
 * grammar as the manual gives it and from the model's answer to the
 * one request it makes. */
#include <cstring>

#include "../../app/peltrax.h"
#include "../../host/host.h"
#include "support.h"
#include "fuzz.h"

namespace
{

const std::string REFUSAL = "\nWrong NetWare Shell Version\n\a";

/* A position past the end matches no character a test names. */
char at(const std::string &s, size_t i)
{
	return i < s.size() ? s[i] : '\0';
}

uint8_t drive_number(char c)
{
	if (c >= 'a' && c <= 'z')
		c = (char)(c - 'a' + 'A');
	return (uint8_t)(c - 'A' + 1);
}

bool is_delete(const std::string &a)
{
	if (a.size() < 4 || a[0] != '-')
		return false;
	for (int i = 1; i < 4; i++)
		if ((a[i] & ~0x20) != "-DEL"[i])
			return false;
	return true;
}

/* The request the arguments make, or false for the usage text. */
bool parse(const std::vector<std::string> &args, uint8_t *function,
	   uint8_t *drive, std::string *path)
{
	const std::string &a = args[0];
	const std::string *b = args.size() > 1 ? &args[1] : 0;

	*function = AssignRoot;
	*drive = 0;
	path->clear();
	if (a[0] == '?') {
		*function = QueryRootDepth;
		if (b && at(*b, 1) != ':')
			return false;
		if (b)
			*drive = drive_number((*b)[0]);
	}
	if (is_delete(a)) {
		*function = DeleteRoot;
		if (b && at(*b, 1) != ':')
			return false;
		if (b)
			*drive = drive_number((*b)[0]);
		return true;
	}
	if (at(a, 1) == ':') {
		*drive = drive_number(a[0]);
		if (at(a, 2) == '=')
			*path = a.substr(3);
	} else {
		*path = a;
	}
	return path->size() < PATH_BUFFER_SIZE;
}

std::string hex(uint8_t v)
{
	char s[4];
	snprintf(s, sizeof s, "%X", v);
	return s;
}

} // namespace

Expected expected_peltrax(const std::vector<std::string> &given, bool host)
{
	Expected e{"", 0, {}, model_state()};
	std::vector<std::string> args;
	uint8_t function, drive;
	std::string path;

	for (const std::string &a : given)
		if (!host || !a.empty())
			args.push_back(a);
	if (args.empty()) {
		e.out = USAGE;
		return e;
	}
	if (host && (args[0] == "--help" || args[0] == "-h")) {
		e.out = HELP_AS_PRINTED;
		return e;
	}
	if (host && args[0] == "--version") {
		e.out = VERSION_AS_PRINTED;
		return e;
	}

	Registers v = {};
	v.ax = VERSION_REQUEST;
	sim_answer_version(v);
	e.requests.push_back(V());
	if (v.bh < MIN_SHELL_MAJOR) {
		e.out = REFUSAL;
		e.status = 1;
		return e;
	}
	if (!parse(args, &function, &drive, &path)) {
		e.out = USAGE;
		return e;
	}

	/* The model's answer, and the workstation it leaves. */
	e.requests.push_back(R(function, drive, path));
	ShellAnswer a =
	    sim_answer_drive_root((RootFunction)function, drive, path.c_str());
	std::vector<uint8_t> before = e.state;
	e.state = model_state();
	set_model_state(before);

	if (a.failed && a.code == PATH_NOT_FOUND)
		e.out = "ERROR - Path not found!\nPath = '" + path + "'\a\n";
	else if (a.failed)
		e.out = "ERROR " + hex(a.code) + " OCCURED!\a\n";
	else if (function == AssignRoot)
		e.out = "Assign root successfull\n";
	else if (function == DeleteRoot)
		e.out = "Delete root successfull\n";
	else if (a.code == NO_ROOT_ASSIGNED)
		e.out = "No root assigned";
	else
		e.out = "You are " + std::to_string(a.code) +
			" level(s) below the assigned root";
	e.status = a.failed ? a.code : 0;
	return e;
}

void check_host_peltrax(const std::vector<std::string> &args)
{
	Expected e = expected_peltrax(args, true);
	std::vector<std::string> argv = {"peltrax"};
	argv.insert(argv.end(), args.begin(), args.end());

	/* As a new process has it: the request in zeroed storage. */
	memset(&request, 0, sizeof request);
	sim_clear_log();
	ProgramRun r = run_program(host_start, argv);
	FUZZ_EXPECT_EQ(r.out, e.out, "what peltrax wrote");
	FUZZ_EXPECT_EQ(r.status, e.status, "peltrax's exit status");
	FUZZ_EXPECT_EQ(logged_requests(), e.requests,
		       "what peltrax asked the shell");
	FUZZ_EXPECT_EQ(sim_request_count(), (int)e.requests.size(),
		       "how many requests peltrax made");
	FUZZ_EXPECT_EQ(model_state(), e.state, "the workstation after");
}
