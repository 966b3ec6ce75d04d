/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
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

ChildRun run_in_child(int fd, const std::function<void(int extra)> &child)
{
	int caught[2], extra[2];
	ChildRun r;

	fflush(stdout);
	if (pipe(caught) || pipe(extra))
		abort();
	pid_t pid = fork();
	if (pid == 0) {
		close(caught[0]);
		close(extra[0]);
		dup2(caught[1], fd);
		child(extra[1]);
		_exit(98);
	}
	close(caught[1]);
	close(extra[1]);
	r.out = drain(caught[0]);
	r.extra = drain(extra[0]);
	int status;
	waitpid(pid, &status, 0);
	r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return r;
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
	ChildRun r = run_in_child(1, [&](int log) {
		std::vector<char *> argv;
		argv.push_back((char *)"PELTRAX");
		for (const std::string &a : args)
			argv.push_back((char *)a.c_str());
		argv.push_back(0);

		sim_default_workstation();
		if (setup)
			setup();
		sim_clear_log();
		log_fd = log;
		atexit(send_log);
		exit(host_start((int)args.size() + 1, argv.data()));
	});
	Observed o{r.out, r.status, {}};
	for (size_t i = 0; i + sizeof(SimRequest) <= r.extra.size();
	     i += sizeof(SimRequest)) {
		SimRequest q;
		memcpy(&q, r.extra.data() + i, sizeof q);
		q.path[PATH_BUFFER_SIZE - 1] = 0;
		o.requests.push_back(Req{q.ax, q.bl, q.path});
	}
	return o;
}
