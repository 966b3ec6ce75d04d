/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* Every text PELTRAX prints, each once, whole and exactly as printed.
 * Each %c prints BELL: the forms the programs store carry the bell
 * itself in its place, so no call passes it.
 *
 * The build makes those forms from this table (tools/pack_texts.cpp):
 * for the host the texts as they are; for PELTRAX.COM the short
 * printf's packed form, where a piece that several texts share is
 * stored once and printed by reference. */
#ifndef APP_TEXTS_H
#define APP_TEXTS_H

const char BELL = 7;

// clang-format off
#define PELTRAX_TEXTS(TEXT)						\
	TEXT(USAGE_TEXT, "PELTRAX V1.1\n"				\
			 "Usage : PELTRAX D:[=PATH]\n"			\
			 " or   : PELTRAX [D:=]PATH\n"			\
			 " or   : PELTRAX -DEL [D:]\n"			\
			 " or   : PELTRAX ? [D:]")			\
	TEXT(SHELL_VERSION_TEXT, "\nWrong NetWare Shell Version\n%c")	\
	TEXT(PATH_NOT_FOUND_TEXT, "ERROR - Path not found!\nPath = '%s'%c\n") \
	TEXT(ERROR_TEXT, "ERROR %X OCCURED!%c\n")			\
	TEXT(ASSIGNED_TEXT, "Assign root successfull\n")		\
	TEXT(DELETED_TEXT, "Delete root successfull\n")		\
	TEXT(NO_ROOT_TEXT, "No root assigned")				\
	TEXT(DEPTH_TEXT, "You are %d level(s) below the assigned root")
// clang-format on

#define PELTRAX_DECLARE_TEXT(name, text) extern const char name[];
PELTRAX_TEXTS(PELTRAX_DECLARE_TEXT)
#undef PELTRAX_DECLARE_TEXT

#endif
