/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
#include "harness.h"

#include "../sim/sim.h"
#include "support.h"

const std::string USAGE = USAGE_AS_PRINTED;

std::string crlf(const std::string &s)
{
	std::string out;
	for (char c : s) {
		if (c == '\n')
			out += '\r';
		out += c;
	}
	return out;
}

static const std::string REFUSAL = "\nWrong NetWare Shell Version\n\a";
static const std::string ASSIGNED = "Assign root successfull\n";
static const std::string DELETED = "Delete root successfull\n";
static const std::string NO_ROOT = "No root assigned";
static const std::string BAD_DRIVE = "ERROR F OCCURED!\a\n";

static std::string not_found(const std::string &path)
{
	return "ERROR - Path not found!\nPath = '" + path + "'\a\n";
}

static std::string depth(int n)
{
	return "You are " + std::to_string(n) +
	       " level(s) below the assigned root";
}

/* Workstation changes made before a run, and the table itself, keep
 * their rows one to a line. */
// clang-format off
static void no_shell() { sim_set_shell(false, 0, 0); }
static void shell_2() { sim_set_shell(true, 2, 15); }
static void shell_3() { sim_set_shell(true, 3, 0); }
static void shell_ff() { sim_set_shell(true, 0xFF, 0); }
static void fail_0() { sim_force_next(true, 0x00); }
static void fail_1() { sim_force_next(true, 0x01); }
static void fail_3() { sim_force_next(true, 0x03); }
static void fail_98() { sim_force_next(true, 0x98); }
static void fail_ff() { sim_force_next(true, 0xFF); }
static void depth_fe() { sim_force_next(false, 0xFE); }
static void depth_ff() { sim_force_next(false, 0xFF); }
static void code_42() { sim_force_next(false, 0x42); }
static void rooted_f() { sim_answer_drive_root(AssignRoot, 6, "SYS:PUBLIC"); }
static void rooted_f_deeper()
{
	sim_answer_drive_root(AssignRoot, 6, "SYS:");
	sim_change_directory(6, "PUBLIC\\UTIL");
}

static const std::string P127(127, 'p');
static const std::string P128(128, 'p');

const std::vector<Case> CASES = {
	/* Argument lists that become a request, against the default
	 * workstation: F: the default drive, mapped to SYS:PUBLIC. */
	{"path", {"PATH"}, 0, not_found("PATH"), 3, {V(), R(5, 0, "PATH")}},
	{"drive", {"d:"}, 0, not_found(""), 3, {V(), R(5, 4, "")}},
	{"drive_eq", {"D:="}, 0, not_found(""), 3, {V(), R(5, 4, "")}},
	{"drive_path", {"d:=PATH"}, 0, not_found("PATH"), 3,
	 {V(), R(5, 4, "PATH")}},
	{"drive_no_eq", {"d:PATH"}, 0, not_found(""), 3, {V(), R(5, 4, "")}},
	{"drive_dir", {"D:\\DIR"}, 0, not_found(""), 3, {V(), R(5, 4, "")}},
	{"path_case_kept", {"d:=Abc:Def"}, 0, not_found("Abc:Def"), 3,
	 {V(), R(5, 4, "Abc:Def")}},
	{"second_ignored", {"x:", "y:"}, 0, not_found(""), 3,
	 {V(), R(5, 24, "")}},
	{"digit_drive", {"1:=P"}, 0, BAD_DRIVE, 15, {V(), R(5, 241, "P")}},
	{"at_drive", {"@:"}, 0, ASSIGNED, 0, {V(), R(5, 0, "")}},
	{"bracket_drive", {"[:"}, 0, BAD_DRIVE, 15, {V(), R(5, 27, "")}},
	{"extra_args", {"a", "b", "c", "d"}, 0, not_found("a"), 3,
	 {V(), R(5, 0, "a")}},
	{"delete", {"-DEL"}, 0, DELETED, 0, {V(), R(6, 0, "")}},
	{"delete_drive", {"-del", "f:"}, 0, DELETED, 0, {V(), R(6, 6, "")}},
	{"delete_rest", {"-DEL", "g:xyz"}, 0, BAD_DRIVE, 15,
	 {V(), R(6, 7, "")}},
	{"delete_prefix", {"-DELETE"}, 0, DELETED, 0, {V(), R(6, 0, "")}},
	{"delete_glued_drive", {"-DELG:"}, 0, DELETED, 0, {V(), R(6, 0, "")}},
	{"delete_path_as_drive", {"-DEL", "F:=SYS:PUBLIC"}, 0, DELETED, 0,
	 {V(), R(6, 6, "")}},
	{"delete_digit_drive", {"-DEL", "1:"}, 0, BAD_DRIVE, 15,
	 {V(), R(6, 241, "")}},
	{"query_glued_drive", {"?G:"}, 0, NO_ROOT, 0, {V(), R(7, 0, "?G:")}},
	{"delete_short", {"-DE"}, 0, not_found("-DE"), 3,
	 {V(), R(5, 0, "-DE")}},
	{"query", {"?"}, 0, NO_ROOT, 0, {V(), R(7, 0, "?")}},
	{"query_x", {"?x"}, 0, NO_ROOT, 0, {V(), R(7, 0, "?x")}},
	{"query_drive", {"?", "g:"}, 0, NO_ROOT, 0, {V(), R(7, 7, "?")}},
	{"query_colon", {"?:"}, 0, BAD_DRIVE, 15, {V(), R(7, 255, "")}},
	{"query_colon_b", {"?:", "g:"}, 0, BAD_DRIVE, 15,
	 {V(), R(7, 255, "")}},
	{"query_colon_eq", {"?:=X"}, 0, BAD_DRIVE, 15, {V(), R(7, 255, "X")}},
	{"path_127", {P127}, 0, not_found(P127), 3, {V(), R(5, 0, P127)}},
	{"drive_path_127", {"f:=" + P127}, 0, not_found(P127), 3,
	 {V(), R(5, 6, P127)}},

	/* Argument lists that end the run in the parse. */
	{"no_args", {}, 0, USAGE, 0, {}},
	{"no_args_no_shell", {}, no_shell, USAGE, 0, {}},
	{"empty_args", {"", ""}, 0, USAGE, 0, {}},
	{"empty_then_path", {"", "F:=SYS:"}, 0, ASSIGNED, 0,
	 {V(), R(5, 6, "SYS:")}},
	{"delete_bad_b", {"-DEL", "x"}, 0, USAGE, 0, {V()}},
	{"delete_bad_b_no_shell", {"-DEL", "x"}, no_shell, REFUSAL, 1, {V()}},
	{"query_bad_b", {"?", "g"}, 0, USAGE, 0, {V()}},
	{"query_bad_b_no_shell", {"?", "g"}, no_shell, REFUSAL, 1, {V()}},
	{"query_delete", {"?", "-DEL"}, 0, USAGE, 0, {V()}},
	{"query_delete_no_shell", {"?", "-DEL"}, no_shell, REFUSAL, 1, {V()}},
	{"path_no_shell", {"PATH"}, no_shell, REFUSAL, 1, {V()}},
	{"path_128", {P128}, 0, USAGE, 0, {V()}},
	{"drive_path_128", {"f:=" + P128}, 0, USAGE, 0, {V()}},

	/* The version gate, compared unsigned. */
	{"shell_2", {"F:"}, shell_2, REFUSAL, 1, {V()}},
	{"shell_3", {"F:"}, shell_3, ASSIGNED, 0, {V(), R(5, 6, "")}},
	{"shell_ff", {"F:"}, shell_ff, ASSIGNED, 0, {V(), R(5, 6, "")}},

	/* Results and failures. */
	{"assign", {"F:=SYS:PUBLIC\\UTIL"}, 0, ASSIGNED, 0,
	 {V(), R(5, 6, "SYS:PUBLIC\\UTIL")}},
	{"assign_missing", {"F:=SYS:NOWHERE"}, 0, not_found("SYS:NOWHERE"), 3,
	 {V(), R(5, 6, "SYS:NOWHERE")}},
	{"assign_local", {"C:=SYS:"}, 0, "ERROR 11 OCCURED!\a\n", 17,
	 {V(), R(5, 3, "SYS:")}},
	{"assign_code_unread", {"F:"}, code_42, ASSIGNED, 0, {V(), R(5, 6, "")}},
	{"delete_code_unread", {"-DEL"}, code_42, DELETED, 0,
	 {V(), R(6, 0, "")}},
	{"depth_0", {"?", "F:"}, rooted_f, depth(0), 0, {V(), R(7, 6, "?")}},
	{"depth_2", {"?"}, rooted_f_deeper, depth(2), 0, {V(), R(7, 0, "?")}},
	{"depth_254", {"?"}, depth_fe, depth(254), 0, {V(), R(7, 0, "?")}},
	{"depth_ff_success", {"?"}, depth_ff, NO_ROOT, 0, {V(), R(7, 0, "?")}},
	{"depth_ff_failure", {"?"}, fail_ff, "ERROR FF OCCURED!\a\n", 255,
	 {V(), R(7, 0, "?")}},
	{"fail_98", {"F:"}, fail_98, "ERROR 98 OCCURED!\a\n", 152,
	 {V(), R(5, 6, "")}},
	{"fail_0", {"F:"}, fail_0, "ERROR 0 OCCURED!\a\n", 0, {V(), R(5, 6, "")}},
	{"fail_1", {"F:"}, fail_1, "ERROR 1 OCCURED!\a\n", 1, {V(), R(5, 6, "")}},
	{"fail_3_query", {"?"}, fail_3, not_found("?"), 3, {V(), R(7, 0, "?")}},
	{"fail_3_delete", {"-DEL", "F:"}, fail_3, not_found(""), 3,
	 {V(), R(6, 6, "")}},
	{"fail_3_drive_only", {"F:"}, fail_3, not_found(""), 3,
	 {V(), R(5, 6, "")}},
	{"path_printed_verbatim", {"%s%d%X"}, fail_3, not_found("%s%d%X"), 3,
	 {V(), R(5, 0, "%s%d%X")}},
};
// clang-format on
