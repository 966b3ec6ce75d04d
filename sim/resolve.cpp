/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* Drives and paths: which drive a request names, and which server
 * directory a path leads to from it. */
#include <ctype.h>
#include <string.h>

#include "model.h"

RESIDENT const char *volume_colon(const char *name)
{
	while (*name && *name != ':')
		name++;
	return name;
}

RESIDENT Drive *pick_drive(uint8_t drive)
{
	if (drive == 0)
		drive = ws.default_drive;
	if (drive < 1 || drive > SIM_DRIVES)
		return 0;
	return &ws.drive[drive - 1];
}

RESIDENT int find_dir(const char *name)
{
	for (int i = 0; i < ws.ndirs; i++)
		if (strcmp(ws.dir[i], name) == 0)
			return i;
	return -1;
}

/* A path with a volume is absolute; a leading separator starts at the
 * root (or the volume root on a drive without one); anything else is
 * relative to the drive's current directory.  False when the path
 * cannot name a directory. */
RESIDENT bool resolve(const Drive *d, const char *path, char *out)
{
	int n = 0, vol;
	const char *p = volume_colon(path);

	if (*p == ':') {
		if (p == path || p - path >= SIM_NAME_SIZE - 1)
			return false;
		for (const char *q = path; q < p; q++)
			out[n++] = toupper(*q);
		out[n++] = ':';
		out[n] = '\0';
		p++;
	} else if (!d || d->kind != DriveMapped) {
		return false;
	} else {
		const char *from = ws.dir[d->cur];
		p = path;
		if (is_separator(*p))
			from = d->rooted ? ws.dir[d->base] : from;
		strncpy(out, from, SIM_NAME_SIZE);
		n = (int)strlen(out);
		if (is_separator(*p) && !d->rooted)
			while (out[n - 1] != ':')
				out[--n] = '\0';
	}
	vol = (int)(volume_colon(out) - out) + 1;

	while (*p) {
		const char *c;
		int len;

		while (is_separator(*p))
			p++;
		for (c = p; *p && !is_separator(*p); p++)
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
			out[n++] = toupper(*c++);
		out[n] = '\0';
	}
	return true;
}

RESIDENT int lookup(const Drive *d, const char *path)
{
	char name[SIM_NAME_SIZE];
	return resolve(d, path, name) ? find_dir(name) : -1;
}
