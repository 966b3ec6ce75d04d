/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The workstation as the model's observers show it, what must hold of
 * it, and the model's rules for paths worked out again on lists of
 * names, apart from the model's own work in fixed buffers. */
#include <cstring>
#include <set>

#include "fuzz.h"

// Changes ASCII letters alone, so other bytes stay as they are whatever the locale.
std::string upper(std::string s)
{
	for (char &c : s)
		if (c >= 'a' && c <= 'z')
			c = (char)(c - 'a' + 'A');
	return s;
}

namespace
{

bool separator(char c)
{
	return c == '\\' || c == '/';
}

/* The names between separators, none empty. */
std::vector<std::string> names_of(const std::string &s)
{
	// The last element is the name being gathered. A separator opens another only when that one
	// has text, so "\A\\B\" gives A and B.
	std::vector<std::string> names(1);
	for (char c : s) {
		if (!separator(c))
			names.back() += c;
		else if (!names.back().empty())
			names.emplace_back();
	}
	// A trailing separator, or a string with no names, leaves an empty last element to drop.
	if (names.back().empty())
		names.pop_back();
	return names;
}

std::string joined(const std::string &volume,
		   const std::vector<std::string> &names)
{
	// No separator follows the colon: volume V with no names is "V:", with A and B it is "V:A\B".
	std::string s = volume + ":";
	for (size_t i = 0; i < names.size(); i++)
		s += (i ? "\\" : "") + names[i];
	return s;
}

} // namespace

bool View::operator==(const View &o) const
{
	// Drives count from 1; element 0 is not compared.
	for (int d = 1; d <= SIM_DRIVES; d++)
		if (!(drive[d] == o.drive[d]))
			return false;
	return present == o.present && major == o.major && minor == o.minor &&
	       default_drive == o.default_drive && dirs == o.dirs &&
	       pending == o.pending && next.failed == o.next.failed &&
	       next.code == o.next.code;
}

View view()
{
	View v = {};
	Registers r = {};

	r.ax = VERSION_REQUEST;
	sim_answer_version(r);
	// AX still holding the request's own value means that no shell answered.
	v.present = r.ax != VERSION_REQUEST;
	v.major = v.present ? r.bh : 0;
	v.minor = v.present ? r.bl : 0;
	v.default_drive = sim_default_drive();
	for (uint8_t d = 1; d <= SIM_DRIVES; d++) {
		const char *dir = sim_drive_directory(d),
			   *root = sim_drive_root(d);
		v.drive[d] = DriveView{sim_drive_kind(d), dir ? dir : "",
				       root ? root : ""};
	}
	for (int i = 0; i < sim_directory_count(); i++)
		v.dirs.push_back(sim_directory(i));
	v.pending = sim_pending_answer(&v.next);
	// Equality compares `next` even when nothing is pending, so it gets one fixed value here.
	if (!v.pending)
		v.next = ShellAnswer{false, 0};
	return v;
}

std::string shown(const View &v)
{
	std::string s = "shell " + std::to_string(v.present) + " " +
			std::to_string(v.major) + "." +
			std::to_string(v.minor) + ", default " +
			std::to_string(v.default_drive) + ";";
	for (int d = 1; d <= SIM_DRIVES; d++)
		if (v.drive[d].kind != DriveUnmapped)
			s += " " + std::string(1, (char)('A' + d - 1)) + ":" +
			     std::to_string(v.drive[d].kind) + " " +
			     shown(v.drive[d].dir) + " " +
			     shown(v.drive[d].root);
	s += "; server";
	for (const std::string &d : v.dirs)
		s += " " + shown(d);
	if (v.pending)
		s += "; next " + std::to_string(v.next.failed) + " " +
		     std::to_string(v.next.code);
	return s;
}

void check_workstation(const View &v)
{
	FUZZ_EXPECT(v.default_drive >= 1 && v.default_drive <= SIM_DRIVES,
		    "the default drive is a drive");
	FUZZ_EXPECT(v.dirs.size() <= (size_t)SIM_DIRS,
		    "the server holds at most its table");
	std::set<std::string> dirs(v.dirs.begin(), v.dirs.end());
	FUZZ_EXPECT(dirs.size() == v.dirs.size(),
		    "a server directory is listed once");
	for (const std::string &d : v.dirs) {
		FUZZ_EXPECT(d.size() < (size_t)SIM_NAME_SIZE,
			    "a server directory's name fits");
		FUZZ_EXPECT_EQ(sim_name_fault(d.c_str()), NameOk,
			       "a server directory's name is a name");
		// The name carries its volume, so drive 0 will do. Coming back unchanged proves it is in
		// upper case, without dot names or spare separators.
		FUZZ_EXPECT_EQ(resolved(v, 0, d), d,
			       "a server directory's name is canonical");
		/* The one above it is there too, and so on up. */
		size_t up = d.rfind('\\');
		// For "V:A\B" the parent is "V:A". "V:A" has no backslash, so the cut falls after the
		// colon and gives "V:". "V:" itself has no parent.
		if (up == d.npos && d.back() != ':')
			up = d.find(':') + 1;
		if (up != d.npos)
			FUZZ_EXPECT(dirs.count(d.substr(0, up)),
				    "a server directory's parent");
	}
	for (int n = 1; n <= SIM_DRIVES; n++) {
		const DriveView &d = v.drive[n];
		FUZZ_EXPECT(d.kind == DriveUnmapped || d.kind == DriveLocal ||
				d.kind == DriveMapped,
			    "a drive's kind");
		if (d.kind != DriveMapped) {
			FUZZ_EXPECT(d.dir.empty() && d.root.empty(),
				    "only a network drive has a directory");
			continue;
		}
		FUZZ_EXPECT(listed(v.dirs, d.dir),
			    "a network drive's directory is the server's");
		if (!d.root.empty()) {
			FUZZ_EXPECT(listed(v.dirs, d.root),
				    "a drive's root is the server's");
			// answer_request() relies on this when it subtracts the root's levels from the
			// directory's.
			FUZZ_EXPECT(at_or_below(d.root, d.dir),
				    "a drive's directory is at or below its "
				    "root");
		}
	}
}

// Gives the full name a path leads to from the drive's directory, or "" when it leads nowhere. It
// does not ask whether the server has that directory; callers look that up with listed().
std::string resolved(const View &v, int drive, const std::string &path)
{
	std::string volume, rest = path;
	std::vector<std::string> names;
	size_t colon = path.find(':');

	if (colon != path.npos) {
		// The volume, its colon and a closing NUL must fit in SIM_NAME_SIZE.
		if (colon == 0 || colon >= (size_t)SIM_NAME_SIZE - 1)
			return "";
		volume = upper(path.substr(0, colon));
		rest = path.substr(colon + 1);
	} else {
		const DriveView &d = v.drive[drive];
		// Without a volume in the path, a mapped drive must supply the starting point. Drive 0
		// stands for none.
		if (drive == 0 || d.kind != DriveMapped)
			return "";
		std::string from = d.dir;
		/* A leading separator: the root, or the volume's. */
		if (!path.empty() && separator(path[0]))
			from = d.root.empty()
				   ? from.substr(0, from.find(':') + 1)
				   : d.root;
		// With the drive at V:A\B and its root at V:A, "C" starts from A\B and gives V:A\B\C,
		// while "\C" starts from A and gives V:A\C.
		volume = from.substr(0, from.find(':'));
		names = names_of(from.substr(from.find(':') + 1));
	}
	for (const std::string &name : names_of(rest)) {
		if (name == ".")
			continue;
		if (name == "..") {
			// Climbing stops at the volume, not at the drive's root; answer_cd() checks the root
			// itself.
			if (names.empty())
				return "";
			names.pop_back();
			continue;
		}
		/* The name as it grows, never past the table's width. */
		std::string now = joined(volume, names);
		// The added 1 is the backslash, needed once there is a name before it. Testing at each
		// step refuses a path that grows too long midway, even if a later ".." would shorten it.
		if (now.size() + !names.empty() + name.size() >=
		    (size_t)SIM_NAME_SIZE)
			return "";
		names.push_back(upper(name));
	}
	return joined(volume, names);
}

int levels(const std::string &name)
{
	return (int)names_of(name.substr(name.find(':') + 1)).size();
}

bool at_or_below(const std::string &a, const std::string &b)
{
	if (a == b)
		return true;
	// The closing separator keeps V:AB from counting as below V:A. `a` must not be empty.
	std::string above = a.back() == ':' ? a : a + "\\";
	return b.compare(0, above.size(), above) == 0;
}

std::vector<uint8_t> model_state()
{
	int size;
	const uint8_t *p = (const uint8_t *)sim_state(&size);
	return std::vector<uint8_t>(p, p + size);
}

void set_model_state(const std::vector<uint8_t> &s)
{
	int size;
	void *p = sim_state(&size);
	// A longer snapshot would be copied past the model's storage, and a shorter one would leave
	// part of the old state.
	FUZZ_EXPECT_EQ((size_t)size, s.size(), "the model's state's size");
	memcpy(p, s.data(), s.size());
}

bool listed(const std::vector<std::string> &dirs, const std::string &name)
{
	for (const std::string &d : dirs)
		if (d == name)
			return true;
	return false;
}

/* The drive a request names, 0 for the default; 0 when there is none. */
static int picked(const View &v, uint8_t drive)
{
	int d = drive ? drive : v.default_drive;
	// A number beyond the last drive becomes 0, so callers never index the table with it.
	return d >= 1 && d <= SIM_DRIVES ? d : 0;
}

ShellAnswer answer_request(View &v, uint8_t function, uint8_t drive,
			   const std::string &path)
{
	int d = picked(v, drive);
	DriveView *dv = d ? &v.drive[d] : 0;

	// An answer set in advance is used up by the next request, before its function or drive is
	// looked at, and nothing else changes.
	if (v.pending) {
		v.pending = false;
		ShellAnswer a = v.next;
		v.next = ShellAnswer{false, 0};
		return a;
	}
	if (function == AssignRoot) {
		std::string to = d ? resolved(v, d, path) : "";
		if (!dv)
			return ShellAnswer{true, INVALID_DRIVE};
		if (dv->kind == DriveLocal)
			return ShellAnswer{true, LOCAL_DRIVE};
		// An unmapped drive may be given a root, but only by a path with a volume; otherwise `to`
		// is "" and is not listed. Success makes the root the current directory too, at depth 0.
		if (!listed(v.dirs, to))
			return ShellAnswer{true, PATH_NOT_FOUND};
		*dv = DriveView{DriveMapped, to, to};
		return ShellAnswer{false, 0};
	}
	if (function == DeleteRoot) {
		if (!dv || dv->kind == DriveUnmapped)
			return ShellAnswer{true, INVALID_DRIVE};
		if (dv->kind == DriveLocal)
			return ShellAnswer{true, LOCAL_DRIVE};
		// The drive stays mapped to its directory. Deleting a root that was never assigned
		// succeeds as well.
		dv->root.clear();
		return ShellAnswer{false, 0};
	}
	if (!dv)
		return ShellAnswer{true, INVALID_DRIVE};
	// Having no root is an answer, not a failure, for local and unmapped drives too.
	if (dv->kind != DriveMapped || dv->root.empty())
		return ShellAnswer{false, NO_ROOT_ASSIGNED};
	// Root V:A and directory V:A\B\C give 3 - 1 = 2. The depth must stay below NO_ROOT_ASSIGNED,
	// which shares the same byte.
	int depth = levels(dv->dir) - levels(dv->root);
	FUZZ_EXPECT(depth >= 0 && depth < NO_ROOT_ASSIGNED,
		    "a depth the shell can give");
	return ShellAnswer{false, (uint8_t)depth};
}

uint8_t answer_cd(View &v, uint8_t drive, const std::string &path)
{
	int d = picked(v, drive);
	if (!d || v.drive[d].kind != DriveMapped)
		return INVALID_DRIVE;
	std::string to = resolved(v, d, path);
	if (!listed(v.dirs, to))
		return PATH_NOT_FOUND;
	// resolved() lets ".." climb above the drive's root, so that is refused here, with the
	// directory left as it was.
	if (!v.drive[d].root.empty() && !at_or_below(v.drive[d].root, to))
		return PATH_NOT_FOUND;
	v.drive[d].dir = to;
	return 0;
}

// The order of the tests decides which fault is told when a name has several.
NameFault name_fault_of(const View &v, const std::string &name)
{
	size_t colon = name.find(':');
	if (colon == name.npos)
		return NoVolume;
	if (colon == 0 || name.find_first_of("\\/") < colon)
		return BadVolume;
	if (name.find(':', colon + 1) != name.npos)
		return ExtraColon;
	if (name.size() >= (size_t)SIM_NAME_SIZE)
		return NameTooLong;
	// The colon and length tests above leave only one way to get "": a ".." that climbs past the
	// volume.
	if (resolved(v, 0, name).empty())
		return AboveVolume;
	return NameOk;
}

/* Those missing are added in order, none when the table cannot take
 * them all. */
bool add_directory_to(View &v, const std::string &name)
{
	if (name_fault_of(v, name) != NameOk)
		return false;
	std::string full = resolved(v, 0, name);
	std::vector<std::string> missing;
	// Each prefix ending at the colon, a backslash or the end is a directory: "V:A\B" gives "V:",
	// "V:A", "V:A\B". A bare "V:" turns up twice, hence the look into `missing`.
	for (size_t k = full.find(':'); k <= full.size(); k++)
		if (k == full.size() || full[k] == '\\' || full[k] == ':') {
			std::string part =
			    full.substr(0, full[k] == ':' ? k + 1 : k);
			if (!listed(v.dirs, part) && !listed(missing, part))
				missing.push_back(part);
		}
	if (v.dirs.size() + missing.size() > (size_t)SIM_DIRS)
		return false;
	// Parents go in before their children, and View's equality compares this order. With nothing
	// missing the call still succeeds, even on a full table.
	v.dirs.insert(v.dirs.end(), missing.begin(), missing.end());
	return true;
}
