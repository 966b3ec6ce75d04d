/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* NWSIM's INT 21h handler.  The shell's requests (AX = EA00h, AH = E9h)
 * go to the model in C++, on NWSIM's own stack and with its own DS and
 * ES; everything else goes on to the previous handler with registers
 * and flags as the caller left them. */
#include "../dos/regs.h"
#include "../shell/shell.h"
#undef i386

	.code16
	.arch i386
	.section .text.resident, "ax"
	.globl nwsim_isr
nwsim_isr:
	pushf
	cmpw	$0xEA00, %ax
	je	1f
	cmpb	$0xE9, %ah
	je	1f
	popf
	ljmp	*%cs:old_int21
1:	popf
	pushf
	popw	%cs:entry_flags

	/* The caller's registers into the block, then onto our stack. */
	movw	%ax, %cs:regs + REGS_AX
	movw	%bx, %cs:regs + REGS_BX
	movw	%cx, %cs:regs + REGS_CX
	movw	%dx, %cs:regs + REGS_DX
	movw	%si, %cs:regs + REGS_SI
	movw	%di, %cs:regs + REGS_DI
	/* The C++ code addresses its stack through all of ESP, whose
	 * upper half the caller may have left set: the whole of it is
	 * kept and set. */
	movw	%ss, %cs:caller_ss
	movl	%esp, %cs:caller_esp
	movw	%cs, %ax
	movw	%ax, %ss
	movl	$nwsim_stack_top, %esp
	pushal
	pushw	%ds
	pushw	%es
	pushfl
	cld

	/* The path at the caller's DS:DX, for the drive-root requests. */
	movw	%ax, %es
	movw	%dx, %si
	movw	$nwsim_path, %di
	movw	$PATH_BUFFER_SIZE, %cx
	rep movsb
	movw	%ax, %ds
	movb	$0, nwsim_path + PATH_BUFFER_SIZE - 1

	movl	$regs, %eax
	movl	$nwsim_path, %edx
	calll	nwsim_request
	movb	%al, %cs:handled

	popfl
	popw	%es
	popw	%ds
	popal
	movw	%cs:caller_ss, %ss
	movl	%cs:caller_esp, %esp
	cmpb	$0, %cs:handled
	jne	2f
	movw	%cs:regs + REGS_AX, %ax	/* not ours after all */
	pushw	%cs:entry_flags
	popf
	ljmp	*%cs:old_int21

	/* Answered: the block's registers, and its carry in the flags
	 * that IRET takes back from the caller's stack. */
2:	pushw	%bp
	movw	%sp, %bp
	andw	$0xFFFE, 6(%bp)
	cmpb	$0, %cs:regs + REGS_CARRY
	je	3f
	orw	$1, 6(%bp)
3:	popw	%bp
	movw	%cs:regs + REGS_AX, %ax
	movw	%cs:regs + REGS_BX, %bx
	movw	%cs:regs + REGS_CX, %cx
	movw	%cs:regs + REGS_DX, %dx
	movw	%cs:regs + REGS_SI, %si
	movw	%cs:regs + REGS_DI, %di
	iret

	.section .data.resident, "aw"
	.globl old_int21
old_int21:
	.word	0, 0

	.bss
	.globl resident_segment
resident_segment:
	.space	2
caller_ss:
	.space	2
	.balign	4
caller_esp:
	.space	4
entry_flags:
	.space	2
handled:
	.space	1
	.balign	2
regs:	.space	REGS_SIZE

	/* The path buffer and the handler's stack, which the link script
	 * lays over the install code: that is no longer needed once NWSIM
	 * is resident.  The deepest request, a drive-root request that
	 * resolves a path (the handler's own 40 bytes, then nwsim_request,
	 * sim_int21, sim_answer_drive_root, lookup with its 64-byte name,
	 * resolve and a string call), takes about 200 bytes; the handler
	 * calls no DOS and no BIOS.  The rest is for hardware interrupts,
	 * which run on whatever stack they interrupt, and for what the
	 * handler's code may grow by: tests/dosbox/test_nwsim.py measures
	 * the deepest use and keeps it at most half of this. */
	.section .overlay, "aw", @nobits
	.balign	4
	.globl nwsim_path, nwsim_stack, nwsim_stack_top
nwsim_path:
	.space	PATH_BUFFER_SIZE
nwsim_stack:
	.space	512
nwsim_stack_top:

	.section .note.GNU-stack, "", @progbits
