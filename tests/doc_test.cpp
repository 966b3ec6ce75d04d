/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The tables of the DOS manuals, as tests/support/doc_tables.py reads
 * them, against the programs: PELTRAX.TXT's messages and ERRORLEVELs
 * against what the host build prints and ends with, run by run from the
 * shared table of cases; NWSIM.TXT's answers against the model. */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "harness.h"
#include "support.h"

static std::vector<std::string> split(const std::string &text, char sep)
{
	std::vector<std::string> parts;
	std::istringstream in(text);
	for (std::string l; std::getline(in, l, sep);)
		if (!l.empty())
			parts.push_back(l);
	return parts;
}

/* True when the output shows the row's lines and the status is its
 * ERRORLEVEL; the bell, CRs and empty lines do not count. */
static bool shows(const DocRow &row, const Observed &o)
{
	std::string text;
	for (char c : o.out)
		if (c != '\a' && c != '\r')
			text += c;
	std::vector<std::string> lines = split(text, '\n');
	if (lines.size() != row.lines.size())
		return false;

	int level = row.level;
	for (size_t i = 0; i < lines.size(); i++) {
		std::smatch m;
		if (!std::regex_match(lines[i], m,
				      std::regex(row.lines[i].pattern)))
			return false;
		if (row.level < 0 && m.size() > 1)
			level = std::stoi(m[1].str(), nullptr, 16);
	}
	return o.status == level;
}

/* The refusal of a CPU before the 386, which no host run can show: a
 * row of one line that the start-up prints as the row has it. */
static bool printed_by_the_start_up(const DocRow &row)
{
	static const std::string crt0 = [] {
		std::ifstream f(CRT0_S, std::ios::binary);
		std::ostringstream s;
		s << f.rdbuf();
		return s.str();
	}();
	EXPECT_FALSE(crt0.empty()) << "cannot read " << CRT0_S;
	return row.lines.size() == 1 &&
	       crt0.find("\"" + row.lines[0].text + "\\r\\n$\"") !=
		   std::string::npos;
}

/* The row as its manual has it, for a failure's message. */
static std::string written(const DocRow &row)
{
	std::string s = std::to_string(row.level);
	for (const DocLine &l : row.lines)
		s += "  " + l.text;
	return s;
}

struct HostRun {
	const Case *c;
	Observed o;
};

static const std::vector<HostRun> &runs()
{
	static std::vector<HostRun> all;
	if (all.empty())
		for (const Case &c : CASES)
			all.push_back(HostRun{&c, run_host(c.args, c.setup)});
	return all;
}

TEST(Doc, TablesAreRead)
{
	EXPECT_STREQ(DOC_TABLE_FAULT, "");
}

TEST(Doc, EveryRowIsWhatSomeRunShows)
{
	ASSERT_FALSE(PELTRAX_MESSAGES.empty());
	for (const DocRow &row : PELTRAX_MESSAGES) {
		if (printed_by_the_start_up(row))
			continue;
		bool shown = false;
		for (const HostRun &r : runs())
			shown |= shows(row, r.o);
		EXPECT_TRUE(shown)
		    << "no case shows the documented row " << written(row);
	}
}

TEST(Doc, EveryRunShowsADocumentedRow)
{
	for (const HostRun &r : runs()) {
		bool documented = false;
		for (const DocRow &row : PELTRAX_MESSAGES)
			documented |= shows(row, r.o);
		EXPECT_TRUE(documented)
		    << r.c->name << " shows an undocumented message or level: "
		    << testing::PrintToString(r.o.out) << ", " << r.o.status;
	}
}

TEST(Doc, CpuMessageIsDocumented)
{
	bool found = false;
	for (const DocRow &row : PELTRAX_MESSAGES)
		found |= printed_by_the_start_up(row) && row.level == 1;
	EXPECT_TRUE(found) << "no row of level 1 that " << CRT0_S
			   << " prints as it has it";
}

/* NWSIM's answers to each request on each kind of drive, as its manual
 * tables them for the default workstation, against the model. */
TEST(Doc, NwsimAnswersAreTheModels)
{
	ASSERT_GE(NWSIM_ANSWERS.size(), 12u);
	for (const DocRow &row : NWSIM_ANSWERS) {
		std::vector<std::string> args = split(row.command, ' ');
		ASSERT_FALSE(args.empty());
		EXPECT_EQ(args[0], "PELTRAX");
		args.erase(args.begin());
		EXPECT_TRUE(shows(row, run_host(args, 0)))
		    << row.command << " does not show " << written(row);
	}
}
