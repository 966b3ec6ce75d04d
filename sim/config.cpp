/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* Setting up the workstation, and what changes it besides the shell's
 * own requests: CD on a network drive and answers set in advance. */
#include <string.h>
#include <strings.h>

#include "model.h"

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

NameFault sim_name_fault(const char *name)
{
	char full[SIM_NAME_SIZE];
	const char *colon = volume_colon(name);

	if (!*colon)
		return NoVolume;
	if (colon == name)
		return BadVolume;
	for (const char *p = name; p < colon; p++)
		if (is_separator(*p))
			return BadVolume;
	for (const char *p = colon + 1; *p; p++)
		if (*p == ':')
			return ExtraColon;
	if (strlen(name) >= (size_t)SIM_NAME_SIZE)
		return NameTooLong;
	/* A name is never longer resolved than written, so all that is
	 * left to fail is a ".." above the root. */
	if (!resolve(0, name, full))
		return AboveVolume;
	return NameOk;
}

/* Adds a directory and every directory above it; nothing is added
 * when the table cannot take them all. */
bool sim_add_directory(const char *name)
{
	char full[SIM_NAME_SIZE], part[SIM_NAME_SIZE];
	int missing = 0, n;

	if (sim_name_fault(name) != NameOk || !resolve(0, name, full))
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
	Drive *d = named_drive(drive);
	if (!d)
		return false;
	memset(d, 0, sizeof *d);
	d->kind = DriveLocal;
	return true;
}

bool sim_map_drive(uint8_t drive, const char *directory)
{
	Drive *d = named_drive(drive);
	int i = lookup(0, directory);
	if (!d || i < 0)
		return false;
	d->kind = DriveMapped;
	d->rooted = false;
	d->base = d->cur = (int8_t)i;
	return true;
}

void sim_force_next(bool failed, uint8_t code)
{
	ws.forced = true;
	ws.forced_answer = ShellAnswer{failed, code};
}

/* True when directory b is a or lies below it. */
static bool at_or_below(const char *a, const char *b)
{
	int n = (int)strlen(a);
	if (strncasecmp(a, b, n) != 0)
		return false;
	return b[n] == '\0' || a[n - 1] == ':' || b[n] == '\\';
}

uint8_t sim_change_directory(uint8_t drive, const char *path)
{
	Drive *d = pick_drive(drive);
	int i;

	if (!d || d->kind != DriveMapped)
		return INVALID_DRIVE;
	i = lookup(d, path);
	if (i < 0)
		return PATH_NOT_FOUND;
	if (d->rooted) {
		if (!at_or_below(ws.dir[d->base], ws.dir[i]))
			return PATH_NOT_FOUND;
	} else {
		d->base = (int8_t)i; /* without a root the mapping moves */
	}
	d->cur = (int8_t)i;
	return 0;
}
