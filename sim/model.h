/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The model's own state and the helpers its files share; not for use
 * outside sim/. */
#ifndef SIM_MODEL_H
#define SIM_MODEL_H

#include "../dos/dos.h"
#include "sim.h"

struct Drive {
	DriveKind kind;
	bool rooted;
	int8_t base; /* the mapping; the root when rooted */
	int8_t cur;  /* current directory, at or below base */
};

struct Workstation {
	bool present;
	uint8_t major, minor;
	uint8_t default_drive;
	Drive drive[SIM_DRIVES];
	char dir[SIM_DIRS][SIM_NAME_SIZE];
	int ndirs;
	bool forced; /* the next drive-root answer is set in advance */
	ShellAnswer forced_answer;
};

extern Workstation ws;

inline bool is_separator(char c)
{
	return c == '\\' || c == '/';
}

/* The colon that ends a name's volume, or the name's end. */
const char *volume_colon(const char *name);
/* The drive a request names, 0 for the default; 0 when there is none. */
Drive *pick_drive(uint8_t drive);
/* The drive a number names, without the default; 0 when there is none. */
inline Drive *named_drive(uint8_t drive)
{
	return drive ? pick_drive(drive) : 0;
}
/* Turns a path into the canonical "VOLUME:DIR\SUB" in out. */
bool resolve(const Drive *d, const char *path, char *out);
int find_dir(const char *name);
/* The table index of the directory a path names on a drive, or -1. */
int lookup(const Drive *d, const char *path);

#endif
