/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The harness of emu.h: the emulated machine, DOS's INT 21h in front
 * of the model, and the program's image and symbols. */
#include "emu.h"

#include <unicorn/unicorn.h>

#include <cstdio>
#include <cstring>

#include "../sim/sim.h"

namespace
{

const uint32_t SEG = EMU_PSP_SEGMENT * 16;

struct Machine {
	uc_engine *uc;
	EmuRun *run;
	const EmuOptions *opt;
	bool after_pushf = false;
};

uint16_t reg16(uc_engine *uc, int id)
{
	uint32_t v = 0;
	uc_reg_read(uc, id, &v);
	return (uint16_t)v;
}

void set16(uc_engine *uc, int id, uint16_t v)
{
	uint32_t old = 0;
	uc_reg_read(uc, id, &old);
	old = (old & 0xFFFF0000u) | v;
	uc_reg_write(uc, id, &old);
}

EmuRegs read_regs(uc_engine *uc)
{
	uint32_t flags = 0;
	uc_reg_read(uc, UC_X86_REG_EFLAGS, &flags);
	return EmuRegs{reg16(uc, UC_X86_REG_AX), reg16(uc, UC_X86_REG_BX),
		       reg16(uc, UC_X86_REG_CX), reg16(uc, UC_X86_REG_DX),
		       reg16(uc, UC_X86_REG_SI), reg16(uc, UC_X86_REG_DI),
		       reg16(uc, UC_X86_REG_DS), reg16(uc, UC_X86_REG_ES),
		       (flags & 1) != 0};
}

void write_regs(uc_engine *uc, const EmuRegs &r)
{
	uint32_t flags = 0;
	set16(uc, UC_X86_REG_AX, r.ax);
	set16(uc, UC_X86_REG_BX, r.bx);
	set16(uc, UC_X86_REG_CX, r.cx);
	set16(uc, UC_X86_REG_DX, r.dx);
	set16(uc, UC_X86_REG_SI, r.si);
	set16(uc, UC_X86_REG_DI, r.di);
	uc_reg_read(uc, UC_X86_REG_EFLAGS, &flags);
	flags = r.carry ? flags | 1 : flags & ~1u;
	uc_reg_write(uc, UC_X86_REG_EFLAGS, &flags);
}

std::string read_mem(uc_engine *uc, uint16_t seg, uint16_t off, size_t n)
{
	std::string s(n, '\0');
	for (size_t i = 0; i < n; i++)
		uc_mem_read(uc, seg * 16u + (uint16_t)(off + i), &s[i], 1);
	return s;
}

void fail(Machine *m, const std::string &why)
{
	if (m->run->fault.empty())
		m->run->fault = why;
	uc_emu_stop(m->uc);
}

/* DOS and the shell, as far as PELTRAX reaches them. */
void on_interrupt(uc_engine *uc, uint32_t number, void *data)
{
	Machine *m = (Machine *)data;
	Interrupt irq{(uint8_t)number, read_regs(uc), {}, ""};
	EmuRegs r = irq.in;
	char buf[64];

	if (number != 0x21) {
		snprintf(buf, sizeof buf, "INT %02Xh", number);
		fail(m, buf);
	} else if (r.ax >> 8 == 0x40) {
		if (r.bx != 1)
			fail(m, "write to a handle other than 1");
		m->run->out += read_mem(uc, r.ds, r.dx, r.cx);
		r.ax = r.cx;
		r.carry = false;
	} else if (r.ax >> 8 == 0x09) {
		std::string s;
		for (uint16_t o = r.dx; s.size() < 1000; o++) {
			char c = read_mem(uc, r.ds, o, 1)[0];
			if (c == '$')
				break;
			s += c;
		}
		m->run->out += s;
	} else if (r.ax >> 8 == 0x4C) {
		m->run->exited = true;
		m->run->status = r.ax & 0xFF;
		uc_emu_stop(uc);
	} else {
		Registers sr = {};
		sr.ax = r.ax;
		sr.bx = r.bx;
		sr.cx = r.cx;
		sr.dx = r.dx;
		sr.si = r.si;
		sr.di = r.di;
		sr.carry = r.carry;
		if (r.ax >> 8 == 0xE9) {
			irq.path = read_mem(uc, r.ds, r.dx, 128);
			if (r.ds != EMU_PSP_SEGMENT)
				fail(m, "DS is not the program's segment");
		}
		std::string path = irq.path;
		path.resize(PATH_BUFFER_SIZE - 1);
		if (!sim_logged_int21(sr, path.c_str())) {
			snprintf(buf, sizeof buf, "INT 21h AX=%04Xh", r.ax);
			fail(m, buf);
		}
		r = EmuRegs{sr.ax, sr.bx, sr.cx, sr.dx,	  sr.si,
			    sr.di, r.ds,  r.es,	 sr.carry};
	}
	write_regs(uc, r);
	irq.out = read_regs(uc);
	m->run->interrupts.push_back(irq);
}

/* Counts instructions; on a pretended 8086 a PUSHF leaves bits 12-15
 * of the flags word set. */
void on_code(uc_engine *uc, uint64_t, uint32_t, void *data)
{
	Machine *m = (Machine *)data;
	if (m->after_pushf) {
		uint16_t sp = reg16(uc, UC_X86_REG_SP), w;
		uint32_t at = reg16(uc, UC_X86_REG_SS) * 16u + sp;
		uc_mem_read(uc, at, &w, 2);
		w |= 0xF000;
		uc_mem_write(uc, at, &w, 2);
		m->after_pushf = false;
	}
	m->run->instructions++;
	if (m->opt->profile)
		(*m->opt->profile)[reg16(uc, UC_X86_REG_IP)]++;
	if (m->opt->old_cpu) {
		uint32_t ip = reg16(uc, UC_X86_REG_IP);
		uint8_t op;
		uc_mem_read(uc, reg16(uc, UC_X86_REG_CS) * 16u + ip, &op, 1);
		m->after_pushf = op == 0x9C;
	}
}

void on_write(uc_engine *, uc_mem_type, uint64_t address, int size, int64_t,
	      void *data)
{
	Machine *m = (Machine *)data;
	if (address < SEG || address + size > SEG + 0x10000)
		m->run->writes_outside++;
}

} // namespace

const std::vector<std::string> TINY_ENVIRONMENT = {"COMSPEC=C:\\COMMAND.COM",
						   "PATH=C:\\"};
const std::vector<std::string> LOGIN_ENVIRONMENT = {
    "COMSPEC=C:\\DOS\\COMMAND.COM",
    "PATH=F:\\PUBLIC;F:\\PUBLIC\\UTIL;C:\\DOS;C:\\WINDOWS;C:\\NWCLIENT;"
    "C:\\UTILS;C:\\BATCH;C:\\BC\\BIN;C:\\NORTON;C:\\PKWARE;"
    "C:\\MOUSE;C:\\SCANNERS\\HP;Z:\\.;Y:\\.",
    "PROMPT=$P$G",
    "TEMP=C:\\TEMP",
    "TMP=C:\\TEMP",
    "NWLANGUAGE=ENGLISH",
    "NWUSER=GUEST",
    "STATION=0000001B2C3D",
    "OS=MSDOS",
    "OS_VERSION=V6.22",
    "MACHINE=IBM_PC",
    "P_STATION=00001B2C3D4E",
    "SHELL_TYPE=NETX",
    "FILE_SERVER=SERVER1",
    "LOGIN_NAME=GUEST",
    "FULL_NAME=Guest account for the front office",
    "HOME=F:\\HOME\\GUEST",
    "DIRCMD=/OGN /P",
    "BLASTER=A220 I5 D1 H5 P330 T6",
    "LIB=C:\\BC\\LIB",
    "INCLUDE=C:\\BC\\INCLUDE",
    "MOUSE=C:\\MOUSE",
    "WINDIR=C:\\WINDOWS",
    "NWCLIENT=C:\\NWCLIENT\\NET.CFG",
};

std::vector<uint8_t> load_com()
{
	std::vector<uint8_t> image;
	FILE *f = fopen(PELTRAX_COM, "rb");
	if (!f)
		return image;
	int c;
	while ((c = fgetc(f)) != EOF)
		image.push_back((uint8_t)c);
	fclose(f);
	return image;
}

std::vector<Symbol> elf_symbols()
{
	std::string cmd = "nm -n '" PELTRAX_COM;
	cmd.replace(cmd.size() - 3, 3, "ELF'");
	std::vector<Symbol> syms;
	FILE *nm = popen(cmd.c_str(), "r");
	if (!nm)
		return syms;
	unsigned addr;
	char type, name[256], line[300];
	while (fgets(line, sizeof line, nm))
		if (sscanf(line, "%x %c %255s", &addr, &type, name) == 3)
			syms.push_back({addr, type, name});
	pclose(nm);
	return syms;
}

std::string tail_for(const std::vector<std::string> &args)
{
	std::string t;
	for (const std::string &a : args) {
		if (!t.empty())
			t += ' ';
		bool quote = a.empty() || a.find_first_of(" \t") != a.npos;
		t += quote ? "\"" + a + "\"" : a;
	}
	return t;
}

EmuRun run_dos(const std::string &tail, const EmuOptions &opt)
{
	static const std::vector<uint8_t> image = load_com();
	EmuRun run;
	uc_engine *uc;
	uc_hook h1, h2, h3;

	if (image.empty()) {
		run.fault = "cannot read " PELTRAX_COM;
		return run;
	}
	if (uc_open(UC_ARCH_X86, UC_MODE_16, &uc) != UC_ERR_OK) {
		run.fault = "unicorn";
		return run;
	}
	uc_mem_map(uc, 0, 1 << 20, UC_PROT_ALL);

	/* The segment as DOS leaves it: a program segment prefix, the
	 * image at 100h, and whatever was in memory before. */
	std::vector<uint8_t> seg(0x10000, opt.fill);
	memset(seg.data(), 0, 0x100);
	seg[0] = 0xCD;
	seg[1] = 0x20;
	seg[2] = 0x00;
	seg[3] = 0xA0; /* first segment past the program's memory */
	seg[0x2C] = EMU_ENV_SEGMENT & 0xFF;
	seg[0x2D] = EMU_ENV_SEGMENT >> 8;
	std::string t = tail.substr(0, 127);
	seg[0x80] = (uint8_t)t.size();
	memcpy(&seg[0x81], t.data(), t.size());
	if (t.size() < 127)
		seg[0x81 + t.size()] = '\r';
	memcpy(&seg[0x100], image.data(), image.size());
	seg[0xFFFE] = seg[0xFFFF] = 0; /* a RET goes to INT 20h */
	uc_mem_write(uc, SEG, seg.data(), seg.size());

	std::string env;
	for (const std::string &v : opt.environment)
		env += v + '\0';
	env += '\0';
	if (opt.dos3)
		env += std::string("\1\0", 2) + opt.program + '\0';
	else
		env += std::string(64, '\x5A');
	uc_mem_write(uc, EMU_ENV_SEGMENT * 16u, env.data(), env.size());

	for (int id :
	     {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) {
		uint32_t v = EMU_PSP_SEGMENT;
		uc_reg_write(uc, id, &v);
	}
	/* DOS promises only the 16-bit registers; the upper halves hold
	 * whatever they held. */
	for (int id :
	     {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX,
	      UC_X86_REG_ESI, UC_X86_REG_EDI, UC_X86_REG_EBP}) {
		uint32_t v = 0xDEAD0000u;
		uc_reg_write(uc, id, &v);
	}
	uint32_t sp = 0xDEADFFFEu;
	uc_reg_write(uc, UC_X86_REG_ESP, &sp);

	Machine m{uc, &run, &opt};
	uc_hook_add(uc, &h1, UC_HOOK_INTR, (void *)on_interrupt, &m, 1, 0);
	uc_hook_add(uc, &h2, UC_HOOK_CODE, (void *)on_code, &m, 1, 0);
	uc_hook_add(uc, &h3, UC_HOOK_MEM_WRITE, (void *)on_write, &m, 1, 0);

	uc_err err = uc_emu_start(uc, SEG + 0x100, 0, 0, opt.max_instructions);
	if (err != UC_ERR_OK && run.fault.empty())
		run.fault = uc_strerror(err);
	if (!run.exited && run.fault.empty())
		run.fault = "did not end through INT 21h function 4Ch";

	run.segment.resize(0x10000);
	uc_mem_read(uc, SEG, run.segment.data(), run.segment.size());
	run.image_intact =
	    memcmp(&run.segment[0x100], image.data(), image.size()) == 0;
	uc_close(uc);
	return run;
}
