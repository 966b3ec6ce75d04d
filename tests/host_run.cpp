/* SPDX-License-Identifier: MIT */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../host/host.h"
#include "../sim/sim.h"
#include "harness.h"

void PrintTo(const Req &r, std::ostream *os)
{
	char head[16];
	snprintf(head, sizeof head, "%04X BL=%02X", r.ax, r.bl);
	*os << head << " '" << r.path << "'";
}

Req V()
{
	return Req{0xEA00, 0, ""};
}

Req R(uint8_t function, uint8_t drive, const std::string &path)
{
	return Req{(uint16_t)(0xE900 | function), drive, path};
}

std::vector<Req> logged_requests()
{
	std::vector<Req> v;
	for (int i = 0; i < sim_request_count() && i < SIM_LOG_SIZE; i++) {
		const SimRequest *r = sim_request(i);
		v.push_back(Req{r->ax, r->bl, r->path});
	}
	return v;
}

static std::string drain(int fd)
{
	std::string s;
	char buf[4096];
	ssize_t n;
	while ((n = read(fd, buf, sizeof buf)) > 0)
		s.append(buf, n);
	close(fd);
	return s;
}

/* The child ends inside the program, usually through exit(); what the
 * shell was asked goes back through a pipe from an exit handler. */
static int log_fd = -1;

static void send_log()
{
	fflush(stdout);
	for (int i = 0; i < sim_request_count() && i < SIM_LOG_SIZE; i++)
		if (write(log_fd, sim_request(i), sizeof(SimRequest)) < 0)
			_exit(99);
}

Observed run_host(const std::vector<std::string> &args, void (*setup)())
{
	int out[2], log[2];
	Observed o;

	fflush(stdout);
	if (pipe(out) || pipe(log))
		abort();
	pid_t pid = fork();
	if (pid == 0) {
		std::vector<char *> argv;
		argv.push_back((char *)"PELTRAX");
		for (const std::string &a : args)
			argv.push_back((char *)a.c_str());
		argv.push_back(0);

		sim_default_workstation();
		if (setup)
			setup();
		sim_clear_log();
		log_fd = log[1];
		close(out[0]);
		close(log[0]);
		dup2(out[1], 1);
		atexit(send_log);
		exit(host_start((int)args.size() + 1, argv.data()));
	}
	close(out[1]);
	close(log[1]);
	o.out = drain(out[0]);
	std::string raw = drain(log[0]);
	int status;
	waitpid(pid, &status, 0);
	o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	for (size_t i = 0; i + sizeof(SimRequest) <= raw.size();
	     i += sizeof(SimRequest)) {
		SimRequest r;
		memcpy(&r, raw.data() + i, sizeof r);
		r.path[PATH_BUFFER_SIZE - 1] = 0;
		o.requests.push_back(Req{r.ax, r.bl, r.path});
	}
	return o;
}
