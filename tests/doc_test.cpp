/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The table of messages and ERRORLEVELs in the DOS documentation against
 * what the program prints and ends with, run by run from the shared
 * table of cases. */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "harness.h"

/* One row of a table: its Level column ("3", or "nn" for the error code
 * shown in the message), the lines of the column after it (what is
 * shown) and, in a table that has one, its Command. */
struct Row {
	std::string level;
	std::vector<std::string> lines;
	std::string command;
};

static std::string read_file(const char *path)
{
	std::ifstream f(path, std::ios::binary);
	EXPECT_TRUE(f) << "cannot read " << path;
	std::ostringstream s;
	s << f.rdbuf();
	return s.str();
}

static std::vector<std::string> split(const std::string &text, char sep)
{
	std::vector<std::string> parts;
	std::istringstream in(text);
	for (std::string l; std::getline(in, l, sep);)
		if (sep == '\n' || !l.empty())
			parts.push_back(l);
	return parts;
}

static std::string column(const std::string &line, size_t from, size_t to)
{
	std::string s = from < line.size() ? line.substr(from, to - from) : "";
	s.erase(s.find_last_not_of(' ') + 1);
	return s;
}

static std::string trim_left(std::string s)
{
	return s.erase(0, s.find_first_not_of(' '));
}

/* A table starts with a header line, which names its columns, over a
 * rule of dashes that gives where they start, and ends at the same rule
 * again.  A row starts at a line with a Level; the lines below it with
 * none go on with it. */
static std::vector<Row> doc_table(const char *path, const std::string &header)
{
	std::vector<std::string> doc = split(read_file(path), '\n');
	std::vector<Row> rows;
	size_t i = 0;

	while (i < doc.size() && doc[i].rfind(header, 0) != 0)
		i++;
	if (i + 1 >= doc.size()) {
		ADD_FAILURE() << "no table \"" << header << "\" in " << path;
		return rows;
	}
	const std::string rule = doc[i + 1];
	std::vector<size_t> start = {0};
	for (size_t c = rule.find(" -"); c != std::string::npos;
	     c = rule.find(" -", c + 1))
		start.push_back(c + 1);
	start.push_back(std::string::npos);
	int level = -1, command = -1;
	for (size_t c = 0; c + 1 < start.size(); c++) {
		std::string name = column(doc[i], start[c], start[c + 1]);
		if (name == "Level")
			level = (int)c;
		if (name == "Command")
			command = (int)c;
	}
	if (level < 0 || level + 2 >= (int)start.size()) {
		ADD_FAILURE() << "no Level column in " << header;
		return rows;
	}
	auto cell = [&](const std::string &line, int c) {
		return c < 0 ? "" : column(line, start[c], start[c + 1]);
	};
	for (i += 2; i < doc.size() && doc[i] != rule; i++) {
		std::string text = cell(doc[i], level + 1);
		std::string lvl = trim_left(cell(doc[i], level));
		if (!lvl.empty())
			rows.push_back(Row{lvl, {}, cell(doc[i], command)});
		if (!text.empty() && !rows.empty())
			rows.back().lines.push_back(text);
	}
	for (const Row &row : rows)
		EXPECT_FALSE(row.lines.empty())
		    << "row " << row.level << " has no message";
	EXPECT_LT(i, doc.size()) << "table not closed by its rule";
	return rows;
}

static std::vector<Row> doc_table()
{
	return doc_table(PELTRAX_DOC, "Level  Message");
}

/* A Message line as a pattern: the lower-case words n, nn and path stand
 * for a decimal number, a hex code without leading zeros and any text. */
static std::regex pattern(const std::string &line)
{
	static const std::regex word("[A-Za-z]+|.");
	std::string re;
	for (std::sregex_iterator w(line.begin(), line.end(), word), end;
	     w != end; ++w) {
		std::string t = w->str();
		if (t == "n")
			re += "([0-9]+)";
		else if (t == "nn")
			re += "(0|[1-9A-F][0-9A-F]*)";
		else if (t == "path")
			re += ".*";
		else if (strchr("^$\\.*+?()[]{}|", t[0]))
			re += "\\" + t;
		else
			re += t;
	}
	return std::regex(re);
}

/* True when the output shows the row's message and the status is its
 * ERRORLEVEL; the bell and empty lines do not count. */
static bool shows(const Row &row, const Observed &o)
{
	std::string text;
	for (char c : o.out)
		if (c != '\a' && c != '\r')
			text += c;
	std::vector<std::string> lines;
	for (const std::string &l : split(text, '\n'))
		if (!l.empty())
			lines.push_back(l);
	if (lines.size() != row.lines.size())
		return false;

	int level = row.level == "nn" ? -1 : std::stoi(row.level);
	for (size_t i = 0; i < lines.size(); i++) {
		std::smatch m;
		if (!std::regex_match(lines[i], m, pattern(row.lines[i])))
			return false;
		if (row.level == "nn" && m.size() > 1)
			level = std::stoi(m[1].str(), nullptr, 16);
	}
	return o.status == level;
}

/* The start-up's message for a CPU older than a 386, which no host run
 * can show; the emulator tests check that it ends with status 1. */
static std::string cpu_message()
{
	std::smatch m;
	std::string crt0 = read_file(CRT0_S);
	static const std::regex ascii("need_386:\\s*\\.ascii\\s*\"(.*)\\\\r"
				      "\\\\n\\$\"");
	if (!std::regex_search(crt0, m, ascii)) {
		ADD_FAILURE() << "no need_386 message in " << CRT0_S;
		return "";
	}
	return m[1].str();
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

TEST(Doc, EveryRowIsWhatSomeRunShows)
{
	std::vector<Row> rows = doc_table();
	std::string cpu = cpu_message();
	ASSERT_FALSE(rows.empty());
	for (const Row &row : rows) {
		if (row.lines == std::vector<std::string>{cpu})
			continue;
		bool shown = false;
		for (const HostRun &r : runs())
			shown |= shows(row, r.o);
		EXPECT_TRUE(shown)
		    << "no case shows the documented row " << row.level << " "
		    << testing::PrintToString(row.lines);
	}
}

TEST(Doc, EveryRunShowsADocumentedRow)
{
	std::vector<Row> rows = doc_table();
	for (const HostRun &r : runs()) {
		bool documented = false;
		for (const Row &row : rows)
			documented |= shows(row, r.o);
		EXPECT_TRUE(documented)
		    << r.c->name << " shows an undocumented message or level: "
		    << testing::PrintToString(r.o.out) << ", " << r.o.status;
	}
}

TEST(Doc, CpuMessageIsDocumented)
{
	std::vector<Row> rows = doc_table();
	std::string cpu = cpu_message();
	bool found = false;
	for (const Row &row : rows)
		found |= row.lines == std::vector<std::string>{cpu} &&
			 row.level == "1";
	EXPECT_TRUE(found) << "no row \"1  " << cpu << "\"";
}

/* NWSIM's answers to each request on each kind of drive, as its manual
 * tables them for the default workstation, against the model. */
TEST(Doc, NwsimAnswersAreTheModels)
{
	std::vector<Row> rows = doc_table(NWSIM_DOC, "Drive  ");
	ASSERT_GE(rows.size(), 12u);
	for (const Row &row : rows) {
		std::vector<std::string> args = split(row.command, ' ');
		ASSERT_FALSE(args.empty());
		EXPECT_EQ(args[0], "PELTRAX");
		args.erase(args.begin());
		EXPECT_TRUE(shows(row, run_host(args, 0)))
		    << row.command << " does not show " << row.level << " "
		    << testing::PrintToString(row.lines);
	}
}
