/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* What a run of PELTRAX shows from outside: the bytes on standard
 * output, the exit status and the requests the shell received. */
#ifndef TESTS_HARNESS_H
#define TESTS_HARNESS_H

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct Req {
	uint16_t ax;
	uint8_t bl;
	std::string path;
	bool operator==(const Req &o) const
	{
		return ax == o.ax && bl == o.bl && path == o.path;
	}
};
void PrintTo(const Req &r, std::ostream *os);

/* The version request, and a drive-root request. */
Req V();
Req R(uint8_t function, uint8_t drive, const std::string &path);

struct Observed {
	std::string out;
	int status;
	std::vector<Req> requests;
};

/* One row of the shared table: arguments after the program's name, a
 * change to the default workstation made before the run, and what the
 * run must show.  Output is written with "\n" line ends. */
struct Case {
	const char *name;
	std::vector<std::string> args;
	void (*setup)();
	std::string out;
	int status;
	std::vector<Req> requests;
};

inline void PrintTo(const Case &c, std::ostream *os)
{
	*os << c.name;
}

extern const std::vector<Case> CASES;

/* The requests the simulated shell logged since its log was cleared. */
std::vector<Req> logged_requests();

/* Runs `child` in a child process whose file descriptor fd goes to a
 * pipe, and hands it the writing end of another; gives what came
 * through each, and the exit status (-1 when it did not exit). */
struct ChildRun {
	std::string out, extra;
	int status;
};
ChildRun run_in_child(int fd, const std::function<void(int extra)> &child);

/* Runs the host build's entry routine in a child process against the
 * default workstation changed by `setup`. */
Observed run_host(const std::vector<std::string> &args, void (*setup)());

extern const std::string USAGE;
/* A text as DOS writes it: each line end a CR LF. */
std::string crlf(const std::string &s);

#endif
