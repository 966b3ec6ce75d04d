/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* A program's run inside a fuzz target.  The programs end through
 * exit() wherever they have said their last word, as a process ends;
 * the fuzz targets are linked with exit(), on_exit() and atexit()
 * wrapped (-Wl,--wrap), so that during a run they come here, and the
 * run ends where its process would have. */
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz.h"

namespace
{

jmp_buf *ending; /* set while a run goes on */
int exit_status;

/* The handlers a run registers with on_exit() or atexit(), for its
 * exit to run. */
struct Handler {
	void (*on_exit)(int, void *);
	void (*at_exit)();
	void *arg;
};
Handler handlers[4];
int nhandlers;

void keep(Handler h)
{
	if (nhandlers == (int)(sizeof handlers / sizeof handlers[0]))
		fuzz_fail("a run leaves its exit more handlers than 4", "", "");
	handlers[nhandlers++] = h;
}

} // namespace

extern "C" {
[[noreturn]] void __real_exit(int status);
int __real_on_exit(void (*fn)(int, void *), void *arg);
int __real_atexit(void (*fn)());

[[noreturn]] void __wrap_exit(int status)
{
	if (!ending)
		__real_exit(status);
	while (nhandlers > 0) { /* the last one kept first, as exit does */
		Handler h = handlers[--nhandlers];
		if (h.on_exit)
			h.on_exit(status, h.arg);
		else
			h.at_exit();
	}
	exit_status = status;
	longjmp(*ending, 1);
}

int __wrap_on_exit(void (*fn)(int, void *), void *arg)
{
	if (!ending)
		return __real_on_exit(fn, arg);
	keep(Handler{fn, 0, arg});
	return 0;
}

int __wrap_atexit(void (*fn)())
{
	if (!ending)
		return __real_atexit(fn);
	keep(Handler{0, fn, 0});
	return 0;
}
}

ProgramRun run_program(int (*entry)(int, char **),
		       const std::vector<std::string> &args)
{
	/* Each argument in a block of its own size, so that reading past
	 * its end is an overrun that ASan sees. */
	std::vector<std::unique_ptr<char[]>> text;
	std::vector<char *> argv;
	for (const std::string &a : args) {
		text.emplace_back(new char[a.size() + 1]);
		memcpy(text.back().get(), a.c_str(), a.size() + 1);
		argv.push_back(text.back().get());
	}
	argv.push_back(0);

	char *out = 0;
	size_t len = 0;
	FILE *saved = stdout;
	stdout = open_memstream(&out, &len);
	jmp_buf here;
	nhandlers = 0;
	if (setjmp(here) == 0) {
		ending = &here;
		exit(entry((int)args.size(), argv.data()));
	}
	ending = 0;
	fclose(stdout);
	stdout = saved;
	ProgramRun r{std::string(out, len), exit_status & 0xFF};
	free(out);
	return r;
}

std::vector<std::string> dos_arguments(const std::string &tail)
{
	std::vector<std::string> args;
	bool quoted = false, in_argument = false;

	for (size_t i = 0; i < tail.size() && i < 127; i++) {
		char c = tail[i];
		if (c == '\r' || c == '\0')
			break;
		if (c == '"') {
			quoted = !quoted;
		} else if (!quoted && (c == ' ' || c == '\t')) {
			in_argument = false;
		} else {
			if (!in_argument)
				args.emplace_back();
			in_argument = true;
			args.back() += c;
		}
	}
	return args;
}

void fuzz_fail(const char *what, const std::string &got,
	       const std::string &want)
{
	fprintf(stderr, "fuzz: %s\n  got:  %s\n  want: %s\n", what, got.c_str(),
		want.c_str());
	abort();
}

std::string shown(const std::string &s)
{
	std::string r = "\"";
	for (unsigned char c : s) {
		char hex[8];
		if (c == '"' || c == '\\') {
			r += '\\';
			r += (char)c;
		} else if (c >= ' ' && c < 0x7F) {
			r += (char)c;
		} else {
			snprintf(hex, sizeof hex, "\\x%02X", c);
			r += hex;
		}
	}
	return r + "\"";
}

std::string shown(long long v)
{
	return std::to_string(v);
}

std::string shown(const std::vector<Req> &v)
{
	std::string r = "{";
	for (const Req &q : v) {
		char head[16];
		snprintf(head, sizeof head, " %04X BL=%02X ", q.ax, q.bl);
		r += head + shown(q.path);
	}
	return r + " }";
}

std::string shown(const std::vector<uint8_t> &v)
{
	std::string r;
	for (uint8_t b : v) {
		char hex[4];
		snprintf(hex, sizeof hex, "%02X", b);
		r += hex;
	}
	return r;
}
