/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* NWSIM: the simulated workstation shell, resident under DOS.
 *
 * Its private call: INT 21h with AX = E9F0h and BX = 4E57h ("NW").
 * Every build of NWSIM answers with the carry clear and BX = 534Dh
 * ("SM"), so a second NWSIM knows that one is resident, whatever its
 * build.  The rest of the answer is where the resident copy keeps what
 * a second NWSIM reads and writes: AX = the size of its workstation
 * block, CX = NWSIM_LAYOUT, DX = its segment, SI = the workstation
 * block's offset and DI = the offset of the handler it chains to.  A
 * second NWSIM talks only to a resident copy whose answer, but for DX,
 * is its own: the same layout. */
#ifndef NWSIM_RESIDENT_H
#define NWSIM_RESIDENT_H

#include <stdint.h>
#include "../dos/dos.h"

const uint16_t NWSIM_CALL = 0xE9F0;
const uint16_t NWSIM_ASK = 0x4E57;
const uint16_t NWSIM_ANSWER = 0x534D;
/* The number of the layout, for what the offsets and the size do not
 * show: the order and the meaning of the workstation block's fields
 * (sim/model.h).  Change it with them. */
const uint16_t NWSIM_LAYOUT = 2;

/* The handler, in assembly (handler.S). */
struct FarPointer {
	uint16_t offset, segment;
};
extern "C" FarPointer old_int21;      /* the handler NWSIM chains to */
extern "C" uint16_t resident_segment; /* set before going resident */
extern "C" void nwsim_isr();

/* Called by the resident handler on its own stack, DS = ES = CS. */
extern "C" bool nwsim_request(Registers &r, const char *path);
/* The answer to the private call, as this build gives it. */
extern "C" void nwsim_answer(Registers &r);

#endif
