#include <string.h>
#include <strings.h>

#include "sim.h"

struct Drive {
	DriveKind kind;
	bool rooted;
	int8_t base; /* the mapping; the root when rooted */
	int8_t cur;  /* current directory, at or below base */
};

static struct Workstation {
	bool present;
	uint8_t major, minor;
	uint8_t default_drive;
	Drive drive[SIM_DRIVES];
	char dir[SIM_DIRS][SIM_NAME_SIZE];
	int ndirs;
	bool forced; /* the next drive-root answer is set in advance */
	ShellAnswer forced_answer;
	SimRequest log[SIM_LOG_SIZE];
	int nlog;
} ws;

static char upper(char c)
{
	return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

static bool is_sep(char c)
{
	return c == '\\' || c == '/';
}

static bool same(const char *a, const char *b)
{
	while (*a && *a == *b)
		a++, b++;
	return *a == *b;
}

static int length(const char *s)
{
	int n = 0;
	while (s[n])
		n++;
	return n;
}

static int find_dir(const char *name)
{
	for (int i = 0; i < ws.ndirs; i++)
		if (same(ws.dir[i], name))
			return i;
	return -1;
}

/* Levels below the volume root: "SYS:" is 0, "SYS:A\B" is 2. */
static int levels(const char *name)
{
	int n = 0;
	while (*name && *name != ':')
		name++;
	if (*name && name[1])
		n = 1;
	for (; *name; name++)
		if (*name == '\\')
			n++;
	return n;
}

/* True when directory b is a or lies below it. */
static bool at_or_below(const char *a, const char *b)
{
	int n = length(a);
	if (strncasecmp(a, b, n) != 0)
		return false;
	return b[n] == '\0' || a[n - 1] == ':' || b[n] == '\\';
}

static Drive *pick(uint8_t drive)
{
	if (drive == 0)
		drive = ws.default_drive;
	if (drive < 1 || drive > SIM_DRIVES)
		return 0;
	return &ws.drive[drive - 1];
}

/* Turns a path into the canonical "VOLUME:DIR\SUB" in out.  A path
 * with a volume is absolute; a leading separator starts at the root
 * (or the volume root on a drive without one); anything else is
 * relative to the drive's current directory.  False when the path
 * cannot name a directory. */
static bool resolve(const Drive *d, const char *path, char *out)
{
	int n = 0, vol;
	const char *p = path;

	while (*p && *p != ':')
		p++;
	if (*p == ':') {
		if (p == path || p - path >= SIM_NAME_SIZE - 1)
			return false;
		for (const char *q = path; q < p; q++)
			out[n++] = upper(*q);
		out[n++] = ':';
		out[n] = '\0';
		p++;
	} else if (!d || d->kind != DriveMapped) {
		return false;
	} else {
		const char *from = ws.dir[d->cur];
		p = path;
		if (is_sep(*p))
			from = d->rooted ? ws.dir[d->base] : from;
		strncpy(out, from, SIM_NAME_SIZE);
		n = length(out);
		if (is_sep(*p) && !d->rooted)
			while (out[n - 1] != ':')
				out[--n] = '\0';
	}
	for (vol = 0; out[vol] != ':'; vol++)
		;
	vol++;

	while (*p) {
		const char *c;
		int len;

		while (is_sep(*p))
			p++;
		for (c = p; *p && !is_sep(*p); p++)
			;
		len = (int)(p - c);
		if (len == 0 || (len == 1 && c[0] == '.'))
			continue;
		if (len == 2 && c[0] == '.' && c[1] == '.') {
			if (n == vol)
				return false;
			while (n > vol && out[n - 1] != '\\')
				n--;
			if (n > vol)
				n--;
			out[n] = '\0';
			continue;
		}
		if (n + (n > vol) + len >= SIM_NAME_SIZE)
			return false;
		if (n > vol)
			out[n++] = '\\';
		while (c < p)
			out[n++] = upper(*c++);
		out[n] = '\0';
	}
	return true;
}

static int lookup(const Drive *d, const char *path)
{
	char name[SIM_NAME_SIZE];
	return resolve(d, path, name) ? find_dir(name) : -1;
}

void sim_reset()
{
	memset(&ws, 0, sizeof ws);
	ws.present = true;
	ws.major = 3;
	ws.minor = 26;
	ws.default_drive = 1;
}

void sim_set_shell(bool present, uint8_t major, uint8_t minor)
{
	ws.present = present;
	ws.major = major;
	ws.minor = minor;
}

/* Adds a directory and every directory above it; nothing is added
 * when the table cannot take them all. */
bool sim_add_directory(const char *name)
{
	char full[SIM_NAME_SIZE], part[SIM_NAME_SIZE];
	int missing = 0, n;

	if (!resolve(0, name, full))
		return false;
	for (int pass = 0; pass < 2; pass++) {
		for (n = 0; full[n]; n++) {
			bool end = full[n + 1] == '\0';
			if (full[n] != ':' && full[n + 1] != '\\' && !end)
				continue;
			strncpy(part, full, SIM_NAME_SIZE);
			part[n + 1] = '\0';
			if (find_dir(part) >= 0)
				continue;
			if (pass == 0)
				missing++;
			else
				strncpy(ws.dir[ws.ndirs++], part,
					SIM_NAME_SIZE);
		}
		if (pass == 0 && ws.ndirs + missing > SIM_DIRS)
			return false;
	}
	return true;
}

bool sim_set_default_drive(uint8_t drive)
{
	if (drive < 1 || drive > SIM_DRIVES)
		return false;
	ws.default_drive = drive;
	return true;
}

bool sim_set_local(uint8_t drive)
{
	Drive *d = drive ? pick(drive) : 0;
	if (!d)
		return false;
	memset(d, 0, sizeof *d);
	d->kind = DriveLocal;
	return true;
}

bool sim_map_drive(uint8_t drive, const char *directory)
{
	Drive *d = drive ? pick(drive) : 0;
	int i = lookup(0, directory);
	if (!d || i < 0)
		return false;
	d->kind = DriveMapped;
	d->rooted = false;
	d->base = d->cur = (int8_t)i;
	return true;
}

void sim_fail_next(uint8_t code)
{
	sim_force_next(true, code);
}

void sim_force_next(bool failed, uint8_t code)
{
	ws.forced = true;
	ws.forced_answer = ShellAnswer{failed, code};
}

uint8_t sim_change_directory(uint8_t drive, const char *path)
{
	Drive *d = pick(drive);
	int i;

	if (!d || d->kind != DriveMapped)
		return SIM_INVALID_DRIVE;
	i = lookup(d, path);
	if (i < 0)
		return SIM_PATH_NOT_FOUND;
	if (d->rooted) {
		if (!at_or_below(ws.dir[d->base], ws.dir[i]))
			return SIM_PATH_NOT_FOUND;
	} else {
		d->base = (int8_t)i; /* without a root the mapping moves */
	}
	d->cur = (int8_t)i;
	return 0;
}

static void log_request(uint16_t ax, uint8_t bl, const char *path)
{
	SimRequest *r;

	if (ws.nlog >= SIM_LOG_SIZE) {
		ws.nlog++; /* counted, not kept */
		return;
	}
	r = &ws.log[ws.nlog++];
	r->ax = ax;
	r->bl = bl;
	memset(r->path, 0, SIM_PATH_SIZE);
	if (path)
		strncpy(r->path, path, SIM_PATH_SIZE - 1);
}

/* An absent shell leaves the registers as they were, so the caller's
 * BX = 0 reads as version 0. */
void sim_answer_version(Registers &r)
{
	log_request(r.ax, r.bl, 0);
	if (!ws.present)
		return;
	r.ax = 0x0000; /* MS-DOS on an IBM PC */
	r.bh = ws.major;
	r.bl = ws.minor;
	r.cx = 0x0000; /* conventional memory shell, revision 0 */
}

static ShellAnswer fail(uint8_t code)
{
	return ShellAnswer{true, code};
}

ShellAnswer sim_answer_drive_root(uint8_t function, uint8_t drive,
				  const char *path)
{
	Drive *d = pick(drive);
	int i;

	log_request((uint16_t)(0xE900 | function), drive, path);
	if (ws.forced) {
		ws.forced = false;
		return ws.forced_answer;
	}
	switch (function) {
	case AssignRoot:
		if (!d)
			return fail(SIM_INVALID_DRIVE);
		if (d->kind == DriveLocal)
			return fail(SIM_LOCAL_DRIVE);
		i = lookup(d, path);
		if (i < 0)
			return fail(SIM_PATH_NOT_FOUND);
		d->kind = DriveMapped;
		d->rooted = true;
		d->base = d->cur = (int8_t)i;
		return ShellAnswer{false, 0};
	case DeleteRoot:
		if (!d || d->kind == DriveUnmapped)
			return fail(SIM_INVALID_DRIVE);
		if (d->kind == DriveLocal)
			return fail(SIM_LOCAL_DRIVE);
		d->rooted = false;
		d->base = d->cur;
		return ShellAnswer{false, 0};
	case QueryRootDepth:
		if (!d)
			return fail(SIM_INVALID_DRIVE);
		if (d->kind != DriveMapped || !d->rooted)
			return ShellAnswer{false, 0xFF};
		return ShellAnswer{false, (uint8_t)(levels(ws.dir[d->cur]) -
						    levels(ws.dir[d->base]))};
	}
	return fail(0x01); /* not a drive-root function */
}

void *sim_state(int *size)
{
	*size = (int)sizeof ws;
	return &ws;
}

bool sim_pending_answer(ShellAnswer *answer)
{
	*answer = ws.forced_answer;
	return ws.forced;
}

int sim_request_count()
{
	return ws.nlog;
}

const SimRequest *sim_request(int i)
{
	return i >= 0 && i < ws.nlog && i < SIM_LOG_SIZE ? &ws.log[i] : 0;
}

uint8_t sim_default_drive()
{
	return ws.default_drive;
}

DriveKind sim_drive_kind(uint8_t drive)
{
	Drive *d = drive ? pick(drive) : 0;
	return d ? d->kind : DriveUnmapped;
}

const char *sim_drive_directory(uint8_t drive)
{
	Drive *d = drive ? pick(drive) : 0;
	return d && d->kind == DriveMapped ? ws.dir[d->cur] : 0;
}

const char *sim_drive_root(uint8_t drive)
{
	Drive *d = drive ? pick(drive) : 0;
	return d && d->kind == DriveMapped && d->rooted ? ws.dir[d->base] : 0;
}

int sim_directory_count()
{
	return ws.ndirs;
}

const char *sim_directory(int i)
{
	return i >= 0 && i < ws.ndirs ? ws.dir[i] : 0;
}
