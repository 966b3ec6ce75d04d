/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The simulated workstation shell on its own. */
#include <gtest/gtest.h>

#include "../sim/sim.h"

static bool operator==(ShellAnswer a, ShellAnswer b)
{
	return a.failed == b.failed && a.code == b.code;
}

static void PrintTo(ShellAnswer a, std::ostream *os)
{
	*os << (a.failed ? "failed " : "ok ") << (int)a.code;
}

namespace
{

struct Sim : testing::Test {
	void SetUp() override
	{
		sim_default_workstation();
		sim_clear_log();
	}
	static ShellAnswer ask(RootFunction f, uint8_t d, const char *path)
	{
		return sim_answer_drive_root(f, d, path);
	}
	static std::string cwd(uint8_t d)
	{
		const char *s = sim_drive_directory(d);
		return s ? s : "(none)";
	}
	static std::string root(uint8_t d)
	{
		const char *s = sim_drive_root(d);
		return s ? s : "(none)";
	}
};

const ShellAnswer OK = {false, 0}, NO_ROOT = {false, 0xFF};
const ShellAnswer NOT_FOUND = {true, 3}, BAD_DRIVE = {true, 0x0F},
		  LOCAL = {true, 0x11};

} // namespace

TEST_F(Sim, AnswersEachErrorCode)
{
	struct {
		RootFunction f;
		uint8_t d;
		const char *path;
		ShellAnswer want;
	} rows[] = {
	    {AssignRoot, 27, "SYS:", BAD_DRIVE},
	    {AssignRoot, 241, "SYS:", BAD_DRIVE},
	    {AssignRoot, 3, "SYS:", LOCAL},
	    {AssignRoot, 6, "SYS:NOWHERE", NOT_FOUND},
	    {AssignRoot, 6, "NOWHERE:", NOT_FOUND},
	    {AssignRoot, 7, "PUBLIC", NOT_FOUND}, /* unmapped, no volume */
	    {AssignRoot, 7, "", NOT_FOUND},
	    {DeleteRoot, 27, "", BAD_DRIVE},
	    {DeleteRoot, 7, "", BAD_DRIVE},
	    {DeleteRoot, 1, "", LOCAL},
	    {QueryRootDepth, 0xFF, "", BAD_DRIVE},
	    {QueryRootDepth, 1, "", NO_ROOT},
	    {QueryRootDepth, 7, "", NO_ROOT},
	    {QueryRootDepth, 6, "", NO_ROOT},
	};
	for (auto &r : rows) {
		SCOPED_TRACE(std::to_string(r.f) + " " + std::to_string(r.d) +
			     " " + r.path);
		EXPECT_EQ(ask(r.f, r.d, r.path), r.want);
	}
	EXPECT_EQ(cwd(6), "SYS:PUBLIC") << "failures change nothing";
	EXPECT_EQ(root(6), "(none)");
	EXPECT_EQ(sim_drive_kind(7), DriveUnmapped);
}

TEST_F(Sim, ResolvesPathsAgainstTheDrive)
{
	struct {
		const char *path;
		const char *want;
	} rows[] = {
	    {"", "SYS:PUBLIC"},
	    {"util", "SYS:PUBLIC\\UTIL"},
	    {"UTIL/", "SYS:PUBLIC\\UTIL"},
	    {"..\\login", "SYS:LOGIN"},
	    {"./Util", "SYS:PUBLIC\\UTIL"},
	    {"\\home/guest", "SYS:HOME\\GUEST"},
	    {"sys:home\\GUEST/docs", "SYS:HOME\\GUEST\\DOCS"},
	    {"SYS:\\LOGIN", "SYS:LOGIN"},
	    {"data:shared", "DATA:SHARED"},
	    {"SYS:", "SYS:"},
	};
	for (auto &r : rows) {
		SCOPED_TRACE(r.path);
		sim_default_workstation();
		EXPECT_EQ(ask(AssignRoot, 0, r.path), OK);
		EXPECT_EQ(cwd(6), r.want);
		EXPECT_EQ(root(6), r.want);
		EXPECT_EQ(ask(QueryRootDepth, 6, ""), OK);
	}
	EXPECT_EQ(ask(AssignRoot, 6, "SYS:.."), NOT_FOUND);
}

TEST_F(Sim, CountsLevelsBelowTheRoot)
{
	ASSERT_EQ(ask(AssignRoot, 6, "SYS:HOME"), OK);
	EXPECT_EQ(sim_change_directory(6, "GUEST\\DOCS"), 0);
	EXPECT_EQ(ask(QueryRootDepth, 6, ""), (ShellAnswer{false, 2}));
	EXPECT_EQ(sim_change_directory(6, ".."), 0);
	EXPECT_EQ(ask(QueryRootDepth, 0, ""), (ShellAnswer{false, 1}));

	/* Never above the root, whichever way the path is written. */
	EXPECT_EQ(sim_change_directory(6, "..\\.."), PATH_NOT_FOUND);
	EXPECT_EQ(sim_change_directory(6, "SYS:PUBLIC"), PATH_NOT_FOUND);
	EXPECT_EQ(sim_change_directory(6, "\\"), 0);
	EXPECT_EQ(cwd(6), "SYS:HOME");
	EXPECT_EQ(sim_change_directory(6, "NOWHERE"), PATH_NOT_FOUND);
	EXPECT_EQ(sim_change_directory(7, "X"), INVALID_DRIVE);
}

TEST_F(Sim, DeleteKeepsTheDriveAtItsCurrentDirectory)
{
	ASSERT_EQ(ask(AssignRoot, 6, "SYS:HOME"), OK);
	ASSERT_EQ(sim_change_directory(6, "GUEST"), 0);
	EXPECT_EQ(ask(DeleteRoot, 0, ""), OK);
	EXPECT_EQ(sim_drive_kind(6), DriveMapped);
	EXPECT_EQ(cwd(6), "SYS:HOME\\GUEST");
	EXPECT_EQ(root(6), "(none)");
	EXPECT_EQ(ask(QueryRootDepth, 6, ""), NO_ROOT);
	EXPECT_EQ(ask(DeleteRoot, 6, ""), OK) << "no root is no failure";

	/* Without a root CD may leave the old mapping. */
	EXPECT_EQ(sim_change_directory(6, "\\LOGIN"), 0);
	EXPECT_EQ(cwd(6), "SYS:LOGIN");
}

TEST_F(Sim, AssignMapsAnUnmappedDriveOnlyWithAVolume)
{
	EXPECT_EQ(ask(AssignRoot, 7, "data:SHARED"), OK);
	EXPECT_EQ(sim_drive_kind(7), DriveMapped);
	EXPECT_EQ(root(7), "DATA:SHARED");
	EXPECT_EQ(ask(QueryRootDepth, 7, ""), OK);
}

TEST_F(Sim, DriveZeroIsTheDefaultDrive)
{
	ASSERT_TRUE(sim_set_default_drive(3));
	EXPECT_EQ(ask(AssignRoot, 0, "SYS:"), LOCAL);
	ASSERT_TRUE(sim_set_default_drive(7));
	EXPECT_EQ(ask(DeleteRoot, 0, ""), BAD_DRIVE);
	EXPECT_EQ(ask(AssignRoot, 0, "SYS:LOGIN"), OK);
	EXPECT_EQ(root(7), "SYS:LOGIN");
	EXPECT_FALSE(sim_set_default_drive(0));
	EXPECT_FALSE(sim_set_default_drive(27));
}

TEST_F(Sim, ForcedAnswerComesOnceWhateverTheFunction)
{
	for (RootFunction f : {AssignRoot, DeleteRoot, QueryRootDepth}) {
		sim_force_next(true, 0x98);
		EXPECT_EQ(ask(f, 6, "SYS:LOGIN"), (ShellAnswer{true, 0x98}));
		EXPECT_EQ(cwd(6), "SYS:PUBLIC");
	}
	EXPECT_EQ(ask(QueryRootDepth, 6, ""), NO_ROOT);
}

TEST_F(Sim, DirectoryTableTakesAllOrNothing)
{
	sim_reset();
	char name[16];
	for (int i = 0; i < SIM_DIRS - 2; i++) {
		snprintf(name, sizeof name, "V:D%d", i);
		ASSERT_TRUE(sim_add_directory(name)) << name;
	}
	ASSERT_EQ(sim_directory_count(), SIM_DIRS - 1); /* and V: */
	EXPECT_FALSE(sim_add_directory("W:A\\B"));
	EXPECT_EQ(sim_directory_count(), SIM_DIRS - 1);
	EXPECT_TRUE(sim_add_directory("v:d0\\x"));
	EXPECT_EQ(std::string(sim_directory(SIM_DIRS - 1)), "V:D0\\X");
	EXPECT_FALSE(sim_add_directory("NOVOLUME"));
	EXPECT_FALSE(sim_map_drive(4, "V:NOWHERE"));
	EXPECT_FALSE(sim_map_drive(27, "V:"));
}

TEST_F(Sim, NamesADirectoryOnlyWithOneVolume)
{
	const std::string longest =
	    "SYS:" + std::string(SIM_NAME_SIZE - 5, 'D');
	struct {
		std::string name;
		NameFault want;
	} rows[] = {
	    {"SYS:", NameOk},
	    {"sys:a\\..\\b", NameOk},
	    {"DATA:X/Y\\.\\Z", NameOk},
	    {longest, NameOk},
	    {"", NoVolume},
	    {"SYS", NoVolume},
	    {"SYS\\PUBLIC", NoVolume},
	    {":X", BadVolume},
	    {":", BadVolume},
	    {"SYS\\X:", BadVolume},
	    {"A\\B:C", BadVolume},
	    {"A/B:C", BadVolume},
	    {"SYS:A:B", ExtraColon},
	    {"SYS::", ExtraColon},
	    {"SYS:..", AboveVolume},
	    {"SYS:A\\..\\..", AboveVolume},
	    {"SYS:\\..\\PUBLIC", AboveVolume},
	    {longest + "D", NameTooLong},
	    {"SYS:" + std::string(SIM_NAME_SIZE, '\\'), NameTooLong},
	};
	for (auto &r : rows) {
		SCOPED_TRACE(r.name);
		int before = sim_directory_count();
		EXPECT_EQ(sim_name_fault(r.name.c_str()), r.want);
		EXPECT_EQ(sim_add_directory(r.name.c_str()), r.want == NameOk);
		if (r.want != NameOk) {
			EXPECT_EQ(sim_directory_count(), before);
		}
	}
	for (int i = 0; i < sim_directory_count(); i++)
		EXPECT_EQ(sim_name_fault(sim_directory(i)), NameOk)
		    << sim_directory(i);
}

TEST_F(Sim, VersionInRegisters)
{
	Registers r = {};
	r.ax = 0xEA00;
	r.si = 0x1234;
	ASSERT_TRUE(sim_logged_int21(r, 0));
	EXPECT_EQ(r.ax, 0x0000);
	EXPECT_EQ(r.bh, 3);
	EXPECT_EQ(r.bl, 26);
	EXPECT_EQ(r.cx, 0x0000);
	EXPECT_EQ(r.si, 0x1234);

	sim_set_shell(false, 0, 0);
	Registers absent = {};
	absent.ax = 0xEA00;
	absent.cx = 0x5555;
	ASSERT_TRUE(sim_logged_int21(absent, 0));
	EXPECT_EQ(absent.ax, 0xEA00);
	EXPECT_EQ(absent.bx, 0);
	EXPECT_EQ(absent.cx, 0x5555);
}

TEST_F(Sim, DriveRootInRegisters)
{
	Registers r = {};
	r.ax = 0xE905;
	r.bl = 6;
	ASSERT_TRUE(sim_logged_int21(r, "SYS:NOWHERE"));
	EXPECT_TRUE(r.carry);
	EXPECT_EQ(r.al, 3);
	EXPECT_EQ(r.ah, 0xE9);

	r.ax = 0xE907;
	r.carry = true;
	ASSERT_TRUE(sim_logged_int21(r, ""));
	EXPECT_FALSE(r.carry);
	EXPECT_EQ(r.al, 0xFF);

	/* Not the shell's: other functions and other E9h subfunctions. */
	for (uint16_t ax : {0x4000, 0xE900, 0xE908, 0xEA01}) {
		Registers other = {};
		other.ax = ax;
		EXPECT_FALSE(sim_logged_int21(other, "")) << std::hex << ax;
	}
	EXPECT_EQ(sim_request_count(), 2);
	EXPECT_EQ(sim_request(1)->ax, 0xE907);
}
