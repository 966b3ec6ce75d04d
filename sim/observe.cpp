/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* Looking at the workstation: the drive table and the server, for
 * tests and listings; the requests received are in log.cpp. */
#include "model.h"

bool sim_pending_answer(ShellAnswer *answer)
{
	*answer = ws.forced_answer;
	return ws.forced;
}

uint8_t sim_default_drive()
{
	return ws.default_drive;
}

DriveKind sim_drive_kind(uint8_t drive)
{
	Drive *d = named_drive(drive);
	return d ? d->kind : DriveUnmapped;
}

const char *sim_drive_directory(uint8_t drive)
{
	Drive *d = named_drive(drive);
	return d && d->kind == DriveMapped ? ws.dir[d->cur] : 0;
}

const char *sim_drive_root(uint8_t drive)
{
	Drive *d = named_drive(drive);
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
