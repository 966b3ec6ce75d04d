/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* A simulated NetWare workstation shell: the drive table, the server's
 * directories and the answers to the version and drive-root requests.
 * Fixed tables, no I/O, so the same model can sit behind the host
 * program's shell calls, an emulated INT 21h or a resident DOS handler.
 * What a resident handler reaches is marked RESIDENT at its definition;
 * configuring the model and looking at it are done by a program that
 * runs and ends. */
#ifndef SIM_SIM_H
#define SIM_SIM_H

#include <stdint.h>
#include "../dos/regs.h"
#include "../shell/shell.h"

const int SIM_DRIVES = 26;
const int SIM_DIRS = 32;
const int SIM_NAME_SIZE = 64; /* "VOLUME:DIR\SUB" and its NUL */
const int SIM_LOG_SIZE = 8;

/* The shell's other error codes that the model answers with. */
const uint8_t INVALID_DRIVE = 0x0F;
const uint8_t LOCAL_DRIVE = 0x11;

enum DriveKind : uint8_t { DriveUnmapped, DriveLocal, DriveMapped };

/* What keeps a name from naming a server directory, "VOLUME:DIR\SUB". */
enum NameFault : uint8_t {
	NameOk,
	NoVolume,    /* no colon */
	BadVolume,   /* nothing before the colon, or a separator */
	ExtraColon,  /* a colon after the volume's */
	AboveVolume, /* ".." above the volume's root */
	NameTooLong, /* SIM_NAME_SIZE characters or more */
};

/* One request as the shell received it: AX = EA00h for the version,
 * E9xxh for a drive-root request with the drive in BL. */
struct SimRequest {
	uint16_t ax;
	uint8_t bl;
	char path[PATH_BUFFER_SIZE];
};

/* Configuration.  sim_reset leaves a present shell 3.26, default drive
 * A:, every drive unmapped and no directories. */
void sim_reset();
void sim_default_workstation();
void sim_set_shell(bool present, uint8_t major, uint8_t minor);
NameFault sim_name_fault(const char *name);
/* False when the name has a fault or the table is full. */
bool sim_add_directory(const char *name);
bool sim_set_default_drive(uint8_t drive);
bool sim_set_local(uint8_t drive);
bool sim_map_drive(uint8_t drive, const char *directory);
/* The next drive-root request, whatever its function, gets this
 * answer and changes nothing. */
void sim_force_next(bool failed, uint8_t code);
/* What CD does on a network drive: 0, or the shell's error code. */
uint8_t sim_change_directory(uint8_t drive, const char *path);

/* The requests themselves. */
void sim_answer_version(Registers &r);
ShellAnswer sim_answer_drive_root(RootFunction function, uint8_t drive,
				  const char *path);
/* Register form: answers AX = EA00h and AH = E9h, AL = 05h..07h with
 * the path the caller found at DS:DX; false for any other call. */
bool sim_int21(Registers &r, const char *path);

/* The whole workstation as one block of memory, for copying between a
 * resident copy of the model and a transient one. */
void *sim_state(int *size);

/* Observation. */
bool sim_pending_answer(ShellAnswer *answer);
uint8_t sim_default_drive();
DriveKind sim_drive_kind(uint8_t drive);
const char *sim_drive_directory(uint8_t drive); /* current directory */
const char *sim_drive_root(uint8_t drive);	/* 0 when none */
int sim_directory_count();
const char *sim_directory(int i);

/* The request log (log.cpp), for the host program and the tests' DOS:
 * sim_int21 with each request that it answers kept, the first
 * SIM_LOG_SIZE since the log was cleared, and every one counted. */
bool sim_logged_int21(Registers &r, const char *path);
void sim_clear_log();
int sim_request_count();
const SimRequest *sim_request(int i);

#endif
