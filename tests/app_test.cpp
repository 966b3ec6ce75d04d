/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The whole program on the host, case by case from the shared table;
 * the table of texts against the cases; the switches of a Unix program;
 * the host program when its output is lost. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <regex>

#include "../app/texts.h"
#include "../sim/sim.h"
#include "harness.h"
#include "support.h"

class HostRun : public testing::TestWithParam<Case>
{
};

TEST_P(HostRun, ShowsExactResult)
{
	const Case &c = GetParam();
	Observed o = run_host(c.args, c.setup);
	EXPECT_EQ(o.out, c.out);
	EXPECT_EQ(o.status, c.status);
	EXPECT_EQ(o.requests, c.requests);
}

static std::string case_name(const testing::TestParamInfo<Case> &i)
{
	return i.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostRun, testing::ValuesIn(CASES), case_name);

/* The texts of app/texts.h, each whole as the table has it. */
struct Text {
	const char *name, *text;
};
#define TEXTS_ROW(name, text) {#name, text},
static const Text TEXTS[] = {PELTRAX_TEXTS(TEXTS_ROW)};
#undef TEXTS_ROW

/* What a text prints: its %s, %X and %d stand for what the run fills
 * in, its %c for the bell. */
static std::regex printed(const char *text)
{
	std::string re;
	for (const char *p = text; *p; p++) {
		if (*p != '%') {
			if (strchr("^$\\.*+?()[]{}|", *p))
				re += '\\';
			re += *p;
		} else if (*++p == 's')
			re += "[\\s\\S]*";
		else if (*p == 'X')
			re += "[0-9A-F]+";
		else if (*p == 'd')
			re += "[0-9]+";
		else if (*p == 'c')
			re += BELL;
		else {
			ADD_FAILURE()
			    << "a conversion the texts have none of in "
			    << testing::PrintToString(text);
			break;
		}
	}
	return std::regex(re);
}

/* Each text of the table is what some case expects a run to print, and
 * every case expects one text of the table; the cases' runs show that
 * the host build and PELTRAX.COM print what their case expects. */
TEST(Texts, EachIsWhatSomeCaseExpects)
{
	for (const Text &t : TEXTS) {
		bool expected = false;
		for (const Case &c : CASES)
			expected |= std::regex_match(c.out, printed(t.text));
		EXPECT_TRUE(expected) << t.name << ": no case expects it";
	}
	for (const Case &c : CASES) {
		int texts = 0;
		for (const Text &t : TEXTS)
			texts += std::regex_match(c.out, printed(t.text));
		EXPECT_EQ(texts, 1)
		    << c.name << " expects " << testing::PrintToString(c.out);
	}
}

/* The host program alone takes them, as the first argument, before the
 * shell is asked anything (here there is none), and only as written;
 * on DOS they are paths like any other (dos_test.cpp). */
static void no_shell()
{
	sim_set_shell(false, 0, 0);
}

/* As GNU programs answer them, which help2man reads (test_install.py). */
static const std::string HELP = HELP_AS_PRINTED;
static const std::string VERSION = VERSION_AS_PRINTED;

static std::vector<Case> switches()
{
	const std::string not_found = "ERROR - Path not found!\nPath = ";
	// clang-format off
	return {
		{"help", {"--help"}, no_shell, HELP, 0, {}},
		{"h", {"-h", "F:"}, no_shell, HELP, 0, {}},
		{"version", {"--version"}, no_shell, VERSION, 0, {}},
		{"after_empty", {"", "--version"}, no_shell, VERSION, 0, {}},
		{"not_first", {"F:=SYS:LOGIN", "--help"}, 0,
		 "Assign root successfull\n", 0, {V(), R(5, 6, "SYS:LOGIN")}},
		{"upper_case", {"--HELP"}, 0, not_found + "'--HELP'\a\n", 3,
		 {V(), R(5, 0, "--HELP")}},
		{"dos_help", {"/?"}, 0, not_found + "'/?'\a\n", 3,
		 {V(), R(5, 0, "/?")}},
	};
	// clang-format on
}

INSTANTIATE_TEST_SUITE_P(Switches, HostRun, testing::ValuesIn(switches()),
			 case_name);

/* The host program itself, its standard output on a device that takes
 * nothing (/dev/full), everything (/dev/null), or a pipe whose reader
 * has gone (CLOSED_PIPE): what it says on standard error and its
 * status. */
struct OutputCase {
	std::vector<std::string> args;
	const char *device;
	std::string err;
	int status;
};

static const char CLOSED_PIPE[] = "a closed pipe";

/* The host program run with its standard output on c.device; gives
 * what it said on standard error.  SIGPIPE is as a shell leaves it, so
 * that the program's own handling is what is seen. */
static ChildRun run_program(const OutputCase &c)
{
	return run_in_child(2, [&](int) {
		std::vector<char *> argv{(char *)PELTRAX_HOST};
		for (const std::string &a : c.args)
			argv.push_back((char *)a.c_str());
		argv.push_back(0);
		int out, pipe_ends[2];
		if (c.device == CLOSED_PIPE) {
			if (pipe(pipe_ends) < 0)
				_exit(99);
			close(pipe_ends[0]);
			out = pipe_ends[1];
		} else {
			out = open(c.device, O_WRONLY);
		}
		if (out < 0 || dup2(out, 1) < 0)
			_exit(99);
		signal(SIGPIPE, SIG_DFL);
		execv(argv[0], argv.data());
	});
}

TEST(HostProgram, LostOutputIsAnError)
{
	const std::string full =
	    "peltrax: write error: No space left on device\n";
	const std::string broken = "peltrax: write error: Broken pipe\n";
	const std::vector<OutputCase> cases = {
	    {{"F:=SYS:LOGIN"}, "/dev/full", full, 1},
	    {{"?", "F:"}, "/dev/full", full, 1},
	    {{}, "/dev/full", full, 1},
	    /* A failing status stays: it is the shell's answer. */
	    {{"F:=SYS:NOWHERE"}, "/dev/full", full, 3},
	    {{"F:=SYS:LOGIN"}, "/dev/null", "", 0},
	    {{"F:=SYS:NOWHERE"}, "/dev/null", "", 3},
	    /* Not killed by SIGPIPE: the write fails as on a full disk. */
	    {{"F:=SYS:LOGIN"}, CLOSED_PIPE, broken, 1},
	    {{"--version"}, CLOSED_PIPE, broken, 1},
	    {{"F:=SYS:NOWHERE"}, CLOSED_PIPE, broken, 3},
	};
	for (const OutputCase &c : cases) {
		ChildRun r = run_program(c);
		EXPECT_EQ(r.out, c.err)
		    << testing::PrintToString(c.args) << " > " << c.device;
		EXPECT_EQ(r.status, c.status)
		    << testing::PrintToString(c.args) << " > " << c.device;
	}
}
