/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* What the fuzz targets share: a program's run inside the target, the
 * scripts that set up the simulated workstation, the workstation as
 * its observers see it, and what a run of PELTRAX must show. */
#ifndef TESTS_FUZZ_FUZZ_H
#define TESTS_FUZZ_FUZZ_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../../sim/sim.h"
#include "../harness.h"

/* Ends the target with what went wrong, which libFuzzer reports as a
 * crash and keeps the input of. */
[[noreturn]] void fuzz_fail(const char *what, const std::string &got,
			    const std::string &want);
#define FUZZ_EXPECT_EQ(got, want, what)                                        \
	do {                                                                   \
		if (!((got) == (want)))                                        \
			fuzz_fail(what, shown(got), shown(want));              \
	} while (0)
#define FUZZ_EXPECT(cond, what)                                                \
	do {                                                                   \
		if (!(cond))                                                   \
			fuzz_fail(what, "false", "true");                      \
	} while (0)
std::string shown(const std::string &s);
std::string shown(long long v);
std::string shown(const std::vector<Req> &v);
std::string shown(const std::vector<uint8_t> &v);

/* A program's run as its own process would make it, given its name
 * and then its arguments: what it wrote on standard output and its
 * exit status, whether it called exit() from anywhere or returned from
 * its entry routine. */
struct ProgramRun {
	std::string out;
	int status;
};
ProgramRun run_program(int (*entry)(int, char **),
		       const std::vector<std::string> &args);

/* The arguments DOS start-up makes of a command tail (dos/crt0.S): of
 * its first 127 bytes, up to a CR or a NUL. */
std::vector<std::string> dos_arguments(const std::string &tail);

/* A script of changes to the workstation and requests to the shell,
 * one letter each, then its operands: bytes, and texts that end with
 * a NUL (or the input), of which the first 127 characters count, as a
 * path buffer holds them.  Any other byte is skipped; '|' ends the
 * script, and what follows is the target's own.
 *
 *	S present major minor	the shell's presence and version
 *	F failed code		the next drive-root request's answer
 *	V bl			the version request, as INT 21h takes it
 *	R function drive path	a drive-root request (AH = E9h)
 *	I ah al bl path		any INT 21h call
 *	C drive path		CD on a network drive
 *	M drive dir		a drive mapped to a server directory
 *	L drive			a drive made local
 *	A dir			a server directory added
 *	D drive			the default drive
 *	X			the request log cleared */
struct Op {
	char letter;
	uint8_t a, b, c;
	std::string text;
};
struct Script {
	std::vector<Op> ops;
	std::string rest; /* after '|' */
};
const size_t SCRIPT_TEXT_MAX = PATH_BUFFER_SIZE - 1;
Script read_script(const uint8_t *data, size_t size);
std::string write_script(const std::vector<Op> &ops);
/* Does what the op says, through the model's own entries; for the
 * requests, the registers as they came back and whether the model
 * answered. */
struct OpResult {
	Registers in, out;
	bool answered;
	uint8_t cd;   /* sim_change_directory's answer */
	bool changed; /* the configuration calls' answer */
};
Registers op_registers(const Op &op);
OpResult apply(const Op &op);

/* The workstation as the model's observers show it, whole. */
struct DriveView {
	DriveKind kind;
	std::string dir, root; /* "" when there is none */
	bool operator==(const DriveView &o) const
	{
		return kind == o.kind && dir == o.dir && root == o.root;
	}
};
struct View {
	bool present;
	uint8_t major, minor, default_drive;
	DriveView drive[SIM_DRIVES + 1]; /* by number, [0] unused */
	std::vector<std::string> dirs;
	bool pending;
	ShellAnswer next;
	bool operator==(const View &o) const;
};
View view();
std::string shown(const View &v);
/* What must hold of every workstation the model keeps. */
void check_workstation(const View &v);

/* The model's rules worked out again on lists of names: where a path
 * leads from a drive (0: from none), as the canonical name, or "" when
 * it names no directory the model could hold. */
std::string resolved(const View &v, int drive, const std::string &path);
/* The letters a to z upper-cased, as the model and NWSIM do. */
std::string upper(std::string s);
/* Levels below the volume's root: "SYS:" 0, "SYS:A\B" 2. */
int levels(const std::string &name);
/* True when directory b is a or lies below it. */
bool at_or_below(const std::string &a, const std::string &b);
bool listed(const std::vector<std::string> &dirs, const std::string &name);
/* The model's answers, and the workstation each leaves in v: to a
 * drive-root request, to CD on a network drive (0 or the shell's error
 * code), and to adding a server directory and those above it. */
ShellAnswer answer_request(View &v, uint8_t function, uint8_t drive,
			   const std::string &path);
uint8_t answer_cd(View &v, uint8_t drive, const std::string &path);
NameFault name_fault_of(const View &v, const std::string &name);
bool add_directory_to(View &v, const std::string &name);

/* The model's whole state, to put back after a look ahead. */
std::vector<uint8_t> model_state();
void set_model_state(const std::vector<uint8_t> &s);

/* What PELTRAX must show for these arguments against the model as it
 * is now: the host program's, or PELTRAX.COM's with "\n" line ends. */
struct Expected {
	std::string out;
	int status;
	std::vector<Req> requests;
	std::vector<uint8_t> state; /* the model's after the run */
};
Expected expected_peltrax(const std::vector<std::string> &args, bool host);
/* Runs the host program on the model as it is now and checks all it
 * shows against expected_peltrax. */
void check_host_peltrax(const std::vector<std::string> &args);

#endif
