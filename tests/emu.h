/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The tests' register-level harness: PELTRAX.COM run in an emulated
 * 16-bit real-mode CPU (Unicorn), with the harness in the place of DOS
 * and the simulated shell behind its INT 21h.  The DOS tests
 * (dos_test.cpp) and the budget report (budgets.cpp) run on it. */
#ifndef TESTS_EMU_H
#define TESTS_EMU_H

#include <cstdint>
#include <string>
#include <vector>

/* The program's segment, and one for its environment. */
const uint16_t EMU_PSP_SEGMENT = 0x1000;
const uint16_t EMU_ENV_SEGMENT = 0x0800;

struct EmuRegs {
	uint16_t ax, bx, cx, dx, si, di, ds, es;
	bool carry;
};

/* One INT the program issued, as it went in and as it came back. */
struct Interrupt {
	uint8_t number;
	EmuRegs in, out;
	std::string path; /* for a drive-root request: the 128 bytes at DS:DX */
};

/* Environments a run may start with: the few bytes of a bare DOS, and
 * the several hundred a workstation has after its login script. */
extern const std::vector<std::string> TINY_ENVIRONMENT;
extern const std::vector<std::string> LOGIN_ENVIRONMENT;

struct EmuOptions {
	/* The environment block: NUL-terminated strings, then a closing
	 * empty string; with `dos3` the count word and program name. */
	std::vector<std::string> environment = LOGIN_ENVIRONMENT;
	bool dos3 = true;
	std::string program = "C:\\PELTRAX.COM";
	uint8_t fill = 0xA5; /* what DOS leaves in memory past the image */
	uint64_t max_instructions = 200000;
	bool old_cpu = false; /* pretend FLAGS bits 12-15 are fixed */
	std::vector<uint64_t> *profile = nullptr; /* counts by offset */
};

struct EmuRun {
	bool exited = false; /* through INT 21h function 4Ch */
	int status = -1;
	std::string out; /* bytes written to handle 1 */
	std::vector<Interrupt> interrupts;
	std::string fault; /* what went wrong, if anything */
	uint64_t instructions = 0;
	uint64_t writes_outside = 0;  /* memory writes outside the segment */
	bool image_intact = false;    /* the loaded image unchanged at exit */
	std::vector<uint8_t> segment; /* the program's 64 KB at exit */
};

std::vector<uint8_t> load_com();
/* The symbols of the program's link, PELTRAX.ELF, in address order as
 * nm lists them. */
struct Symbol {
	unsigned address;
	char type;
	std::string name;
};
std::vector<Symbol> elf_symbols();
/* Runs the program with a command tail (without its CR). */
EmuRun run_dos(const std::string &tail, const EmuOptions &opt = {});
/* The tail DOS would pass for an argument list. */
std::string tail_for(const std::vector<std::string> &args);

#endif
