/* SPDX-License-Identifier: MIT */
/* The whole program on the host, case by case from the shared table;
 * the host program when its output is lost. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness.h"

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

INSTANTIATE_TEST_SUITE_P(Cases, HostRun, testing::ValuesIn(CASES),
			 [](const testing::TestParamInfo<Case> &i) {
				 return std::string(i.param.name);
			 });

/* The host program itself, its standard output on a device that takes
 * nothing (/dev/full) or everything (/dev/null): what it says on
 * standard error and its status. */
struct OutputCase {
	std::vector<std::string> args;
	const char *device;
	std::string err;
	int status;
};

static void run_program(const OutputCase &c, std::string &err, int &status)
{
	int pipe_err[2];
	ASSERT_EQ(pipe(pipe_err), 0);
	pid_t pid = fork();
	if (pid == 0) {
		std::vector<char *> argv{(char *)PELTRAX_HOST};
		for (const std::string &a : c.args)
			argv.push_back((char *)a.c_str());
		argv.push_back(0);
		int out = open(c.device, O_WRONLY);
		if (out < 0 || dup2(out, 1) < 0 || dup2(pipe_err[1], 2) < 0)
			_exit(99);
		close(pipe_err[0]);
		execv(argv[0], argv.data());
		_exit(98);
	}
	close(pipe_err[1]);
	char buf[256];
	ssize_t n;
	while ((n = read(pipe_err[0], buf, sizeof buf)) > 0)
		err.append(buf, n);
	close(pipe_err[0]);
	int raw;
	waitpid(pid, &raw, 0);
	status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(HostProgram, LostOutputIsAnError)
{
	const std::string full =
	    "peltrax: write error: No space left on device\n";
	const std::vector<OutputCase> cases = {
	    {{"F:=SYS:LOGIN"}, "/dev/full", full, 1},
	    {{"? F:"}, "/dev/full", full, 1},
	    {{}, "/dev/full", full, 1},
	    /* A failing status stays: it is the shell's answer. */
	    {{"F:=SYS:NOWHERE"}, "/dev/full", full, 3},
	    {{"F:=SYS:LOGIN"}, "/dev/null", "", 0},
	    {{"F:=SYS:NOWHERE"}, "/dev/null", "", 3},
	};
	for (const OutputCase &c : cases) {
		std::string err;
		int status;
		run_program(c, err, status);
		EXPECT_EQ(err, c.err)
		    << testing::PrintToString(c.args) << " > " << c.device;
		EXPECT_EQ(status, c.status)
		    << testing::PrintToString(c.args) << " > " << c.device;
	}
}
