/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* PELTRAX.COM in the emulated CPU: the shared table of cases, then what
 * only the DOS build has. */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "../app/texts.h"
#include "../sim/sim.h"
#include "emu.h"
#include "harness.h"

namespace
{

struct DosRun {
	EmuRun emu;
	std::vector<Req> requests;
};

DosRun run_case(const std::string &tail, void (*setup)(),
		const EmuOptions &opt = {})
{
	sim_default_workstation();
	if (setup)
		setup();
	sim_clear_log();
	DosRun r{run_dos(tail, opt), {}};
	r.requests = logged_requests();
	return r;
}

/* What every run must keep to, whatever it prints. */
void expect_clean(const EmuRun &e)
{
	EXPECT_EQ(e.fault, "");
	EXPECT_TRUE(e.exited);
	EXPECT_EQ(e.writes_outside, 0u);
	EXPECT_TRUE(e.image_intact);
}

std::vector<Case> dos_cases()
{
	std::vector<Case> v;
	for (const Case &c : CASES)
		if (tail_for(c.args).size() <= 126) /* what DOS can pass */
			v.push_back(c);
	return v;
}

} // namespace

class DosRunCase : public testing::TestWithParam<Case>
{
};

TEST_P(DosRunCase, ShowsExactResult)
{
	const Case &c = GetParam();
	DosRun r = run_case(tail_for(c.args), c.setup);
	expect_clean(r.emu);
	EXPECT_EQ(r.emu.out, crlf(c.out));
	EXPECT_EQ(r.emu.status, c.status);
	EXPECT_EQ(r.requests, c.requests);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosRunCase, testing::ValuesIn(dos_cases()),
			 [](const testing::TestParamInfo<Case> &i) {
				 return std::string(i.param.name);
			 });

TEST(Dos, SplitsTheCommandTail)
{
	struct {
		const char *tail;
		std::vector<Req> requests; /* after the version request */
	} rows[] = {
	    {"F:=SYS:", {R(5, 6, "SYS:")}},
	    {"  \t F:=SYS:\t ", {R(5, 6, "SYS:")}},
	    {"\"a b\"", {R(5, 0, "a b")}},
	    {"F:=\"SYS:\tX Y\"", {R(5, 6, "SYS:\tX Y")}},
	    {"a\"\"b", {R(5, 0, "ab")}},
	    {"\"\" \"\"\t?", {R(7, 0, "?")}},
	    {"?\t\"g:\"", {R(7, 7, "?")}},
	    {"\"open quote", {R(5, 0, "open quote")}},
	    {"-DEL\tf:xyz extra", {R(6, 6, "")}},
	};
	for (auto &row : rows) {
		SCOPED_TRACE(row.tail);
		DosRun r = run_case(row.tail, 0);
		expect_clean(r.emu);
		std::vector<Req> want = {V()};
		want.insert(want.end(), row.requests.begin(),
			    row.requests.end());
		EXPECT_EQ(r.requests, want);
	}

	/* The longest tail DOS passes, and a length byte past it. */
	std::string path(123, 'p');
	DosRun r = run_case("F:=" + path, 0);
	expect_clean(r.emu);
	EXPECT_EQ(r.requests, (std::vector<Req>{V(), R(5, 6, path)}));
	r = run_case(std::string(127, 'q'), 0);
	expect_clean(r.emu);
	EXPECT_EQ(r.requests,
		  (std::vector<Req>{V(), R(5, 0, std::string(127, 'q'))}));
}

TEST(Dos, OnlyBlanksAndEmptyQuotesShowUsage)
{
	for (const char *tail : {"", "   ", "\t", "\"\"", "\"\" \"\""}) {
		SCOPED_TRACE(tail);
		DosRun r = run_case(tail, 0);
		expect_clean(r.emu);
		EXPECT_EQ(r.emu.out, crlf(USAGE));
		EXPECT_EQ(r.emu.status, 0);
		EXPECT_TRUE(r.requests.empty());
	}
}

/* A NUL ends the tail as its CR does, so that no argument comes out
 * empty with text after its end that a test could read: an empty first
 * argument followed by ":=SYS:", or an empty second one by ":". */
TEST(Dos, ANulEndsTheTail)
{
	struct {
		std::string tail, out;
		std::vector<Req> requests;
	} rows[] = {
	    {std::string("\0:=SYS:", 7), USAGE, {}},
	    {std::string("F:=SYS:\0PUBLIC", 14),
	     "Assign root successfull\n",
	     {V(), R(5, 6, "SYS:")}},
	    {std::string("? \0:", 4), "No root assigned", {V(), R(7, 0, "?")}},
	};
	for (auto &row : rows) {
		SCOPED_TRACE(testing::PrintToString(row.tail));
		DosRun r = run_case(row.tail, 0);
		expect_clean(r.emu);
		EXPECT_EQ(r.emu.out, crlf(row.out));
		EXPECT_EQ(r.emu.status, 0);
		EXPECT_EQ(r.requests, row.requests);
	}
}

TEST(Dos, RegistersGoingIntoBothRequests)
{
	DosRun r = run_case("?", 0);
	expect_clean(r.emu);
	ASSERT_EQ(r.emu.interrupts.size(), 4u);
	const Interrupt &ver = r.emu.interrupts[0], &root = r.emu.interrupts[1];

	/* The block starts all zero; the version request sets AX and BX. */
	EXPECT_EQ(ver.in.ax, 0xEA00);
	EXPECT_EQ(ver.in.bx, 0);
	EXPECT_EQ(ver.in.cx, 0);
	EXPECT_EQ(ver.in.dx, 0);
	EXPECT_EQ(ver.in.si, 0);
	EXPECT_EQ(ver.in.di, 0);

	/* The drive-root request sets AH, AL, BL and DX; everything else
	 * goes in as the version request left it. */
	EXPECT_EQ(root.in.ax, 0xE907);
	EXPECT_EQ(root.in.bx, (3 << 8) | 0); /* BH: major version */
	EXPECT_EQ(root.in.cx, ver.out.cx);
	EXPECT_EQ(root.in.si, ver.out.si);
	EXPECT_EQ(root.in.di, ver.out.di);
	EXPECT_EQ(root.in.ds, EMU_PSP_SEGMENT);
	EXPECT_EQ(root.path, "?" + std::string(127, '\0'));

	EXPECT_EQ(r.emu.interrupts[2].in.ax >> 8, 0x40);
	EXPECT_EQ(r.emu.interrupts[3].in.ax, 0x4C00);
}

TEST(Dos, PathBufferHoldsTheTextThenZeros)
{
	DosRun r = run_case("D:=Abc:Def", 0, EmuOptions{});
	expect_clean(r.emu);
	ASSERT_GE(r.emu.interrupts.size(), 2u);
	const Interrupt &root = r.emu.interrupts[1];
	EXPECT_EQ(root.in.ax, 0xE905);
	EXPECT_EQ(root.in.bx & 0xFF, 4);
	EXPECT_EQ(root.path, "Abc:Def" + std::string(121, '\0'));
	EXPECT_EQ(std::string(&r.emu.segment[root.in.dx],
			      &r.emu.segment[root.in.dx] + 128),
		  root.path);

	/* A delete sends an empty buffer even after a long first word. */
	r = run_case("-DELETE-THIS-LONG-WORD F:", 0);
	ASSERT_GE(r.emu.interrupts.size(), 2u);
	EXPECT_EQ(r.emu.interrupts[1].path, std::string(128, '\0'));
}

TEST(Dos, InterruptCountsPerRun)
{
	struct {
		const char *tail;
		void (*setup)();
		size_t calls;
	} rows[] = {
	    {"F:=PATH", 0, 4},
	    {"?", 0, 4},
	    {"", 0, 2},
	    {"-DEL x", 0, 3},
	    {"F:", [] { sim_set_shell(false, 0, 0); }, 3},
	};
	for (auto &row : rows) {
		SCOPED_TRACE(row.tail);
		DosRun r = run_case(row.tail, row.setup);
		expect_clean(r.emu);
		EXPECT_EQ(r.emu.interrupts.size(), row.calls);
	}
}

/* The start-up reads nothing of the environment, so a run is the same,
 * to the instruction, whatever DOS and the login script left there. */
TEST(Dos, SameRunInAnyEnvironment)
{
	size_t login_bytes = 0;
	for (const std::string &v : LOGIN_ENVIRONMENT)
		login_bytes += v.size() + 1;
	ASSERT_GE(login_bytes, 400u);

	EmuOptions tiny, none, dos2;
	tiny.environment = TINY_ENVIRONMENT;
	none.environment.clear();
	dos2.dos3 = false;
	for (const char *tail :
	     {"F:=PATH", " F:=SYS:PUBLIC", "?", "", "-DEL F:", "a b c d"}) {
		SCOPED_TRACE(tail);
		DosRun login = run_case(tail, 0);
		expect_clean(login.emu);
		for (const EmuOptions &o : {tiny, none, dos2}) {
			DosRun r = run_case(tail, 0, o);
			expect_clean(r.emu);
			EXPECT_EQ(r.emu.instructions, login.emu.instructions);
			EXPECT_EQ(r.emu.out, login.emu.out);
			EXPECT_EQ(r.emu.status, login.emu.status);
			EXPECT_EQ(r.requests, login.requests);
		}
	}
}

/* The longest text a run prints, gathered whole in printf's buffer and
 * written once: the path-not-found message for the longest tail, every
 * byte of it a line feed, each of which leaves as CR LF. */
TEST(Dos, PrintsTheLongestTextWhole)
{
	std::string path(127, '\n');
	sim_default_workstation();
	EmuRun r = run_dos(path);
	expect_clean(r);
	EXPECT_EQ(r.out,
		  crlf("ERROR - Path not found!\nPath = '" + path + "'\a\n"));
	EXPECT_EQ(r.status, 3);
	ASSERT_EQ(r.interrupts.size(), 4u);
	const EmuRegs &write = r.interrupts[2].in;
	EXPECT_EQ(write.ax >> 8, 0x40);
	EXPECT_EQ(write.cx, 291);

	/* The program's memory ends with that buffer. */
	unsigned end = 0;
	for (const Symbol &s : elf_symbols())
		if (s.name == "__end")
			end = s.address;
	ASSERT_NE(end, 0u);
	EXPECT_LE(write.dx + write.cx, end);
}

/* The host program's switches are paths here, as any other argument. */
TEST(Dos, UnixSwitchesArePaths)
{
	for (const char *a : {"--help", "-h", "--version"}) {
		SCOPED_TRACE(a);
		DosRun r = run_case(a, 0);
		expect_clean(r.emu);
		EXPECT_EQ(r.emu.out,
			  crlf(std::string("ERROR - Path not found!\n"
					   "Path = '") +
			       a + "'\a\n"));
		EXPECT_EQ(r.emu.status, 3);
		EXPECT_EQ(r.requests, (std::vector<Req>{V(), R(5, 0, a)}));
	}
}

TEST(Dos, RefusesACpuOlderThanA386)
{
	EmuOptions opt;
	opt.old_cpu = true;
	DosRun r = run_case("F:=SYS:", 0, opt);
	EXPECT_TRUE(r.emu.exited);
	EXPECT_EQ(r.emu.out, "This program needs a 386 or later\r\n");
	EXPECT_EQ(r.emu.status, 1);
	EXPECT_TRUE(r.requests.empty());
}

/* Random argument lists and shell answers: every run ends through
 * function 4Ch within a bounded number of instructions, writes only
 * inside its segment, and shows what the host build shows for the same
 * argument list. */
TEST(Dos, FuzzAgainstTheHostBuild)
{
	static const char alphabet[] = "?-DdEeLl:=\\@1[fFgGsSyY.ab%";
	static void (*const setups[])() = {
	    0,
	    [] { sim_set_shell(false, 0, 0); },
	    [] { sim_set_shell(true, 2, 0); },
	    [] { sim_set_shell(true, 0xFF, 0xFF); },
	    [] { sim_force_next(true, 0x98); },
	    [] { sim_force_next(true, 0x03); },
	    [] { sim_force_next(true, 0x00); },
	    [] { sim_force_next(false, 0xFE); },
	    [] { sim_force_next(false, 0x00); },
	    [] { sim_answer_drive_root(AssignRoot, 6, "SYS:"); },
	};
	std::mt19937 rng(20261222);
	auto pick = [&](int n) { return (int)(rng() % n); };

	for (int run = 0; run < 300; run++) {
		std::vector<std::string> args;
		int nargs = pick(5);
		for (int i = 0; i < nargs; i++) {
			std::string a;
			int len = pick(4) ? pick(8) : pick(40);
			for (int k = 0; k < len; k++)
				a += pick(12)
					 ? alphabet[pick(sizeof alphabet - 1)]
					 : ' ';
			args.push_back(a);
		}
		std::string tail = tail_for(args);
		if (tail.size() > 126)
			continue;
		void (*setup)() = setups[pick(10)];
		SCOPED_TRACE("tail: " + tail);

		DosRun dos = run_case(tail, setup);
		Observed host = run_host(args, setup);
		expect_clean(dos.emu);
		EXPECT_LT(dos.emu.instructions, 10000u);
		EXPECT_EQ(dos.emu.out, crlf(host.out));
		EXPECT_EQ(dos.emu.status, host.status);
		EXPECT_EQ(dos.requests, host.requests);
		if (HasFailure())
			break;
	}
}

/* Tails no argument list produces: unbalanced quotes, control and high
 * bytes, a length byte over 127. */
TEST(Dos, FuzzRawTails)
{
	std::mt19937 rng(7);
	for (int run = 0; run < 200; run++) {
		std::string tail;
		int len = (int)(rng() % 128);
		for (int k = 0; k < len; k++) {
			char c = (char)(rng() % 255 + 1);
			tail += c == '\r' ? '"' : c;
		}
		SCOPED_TRACE(testing::PrintToString(tail));
		DosRun r = run_case(tail, 0);
		expect_clean(r.emu);
		EXPECT_LT(r.emu.instructions, 10000u);
		EXPECT_LE(r.requests.size(), 2u);
		if (HasFailure())
			break;
	}
}

namespace
{

/* The table of texts, each with what the host build stores for it. */
struct Text {
	const char *name, *text, *host;
};
#define TEXTS_ROW(name, text) {#name, text, name},
const Text TABLE[] = {PELTRAX_TEXTS(TEXTS_ROW)};
#undef TEXTS_ROW

/* The text that PELTRAX.COM stores at offset `at` of its image, as its
 * printf reads it: a byte from 80h up stands for the bytes that far,
 * less 80h, into printf_texts (offset `pieces`), up to their NUL, each
 * of them plain text. */
std::string decode(const std::vector<uint8_t> &image, size_t at, size_t pieces)
{
	std::string s;
	for (; at < image.size() && image[at]; at++) {
		uint8_t c = image[at];
		if (c < 0x80) {
			s += (char)c;
			continue;
		}
		size_t p = pieces + c - 0x80;
		for (; p < image.size() && image[p]; p++) {
			EXPECT_TRUE(image[p] < 0x80 && image[p] != '%')
			    << "a piece holds a reference or a conversion";
			s += (char)image[p];
		}
		EXPECT_LT(p, image.size()) << "a piece runs off the image";
	}
	EXPECT_LT(at, image.size()) << "a text runs off the image";
	return s;
}

} // namespace

/* What pack_texts made of the table for PELTRAX.COM, decoded as its
 * printf reads it, is what it made for the host, where no %c is left:
 * the bell stands in its place.  That the table's texts are what the
 * cases expect both builds to print is checked on the host
 * (Texts.EachIsWhatSomeCaseExpects). */
TEST(Texts, StoredAsTheHostHasThem)
{
	std::vector<uint8_t> image = load_com();
	std::map<std::string, unsigned> at;
	for (const Symbol &s : elf_symbols())
		at[s.name] = s.address;
	ASSERT_TRUE(at.count("printf_texts"));
	for (const Text &t : TABLE) {
		SCOPED_TRACE(t.name);
		EXPECT_EQ(std::string(t.host).find("%c"), std::string::npos);
		ASSERT_TRUE(at.count(t.name));
		EXPECT_EQ(decode(image, at[t.name] - 0x100,
				 at["printf_texts"] - 0x100),
			  t.host);
	}
}
