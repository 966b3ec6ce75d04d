/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* intcall: loads the register block at EAX into the CPU, issues
 * INT 21h and stores every register and the carry back into it.  The
 * loading and the storing are the same exchange of the six registers
 * with the block, made before and after the interrupt; the registers
 * the caller had come back from the stack.  The block is reached
 * through SS (BP-based addresses), the program's own segment, so the
 * call goes with whatever DS and ES the caller has. */
#include "regs.h"
#undef i386

	.code16
	.arch i386
	.section .text.int21, "ax"
/* int21_dos_regs(): intcall on dos_regs, for a program that makes
 * every call through that one block; its address need not be passed. */
	.globl int21_dos_regs
int21_dos_regs:
	movw	$dos_regs, %ax
	.globl int21
int21:	pushal
	xchgw	%ax, %bp
	call	swap
	pushw	%bp			/* DOS need not keep BP */
	int	$0x21
	popw	%bp
	call	swap			/* neither touches the carry */
	setc	REGS_CARRY(%bp)
	popal
	retl

swap:	xchgw	%ax, REGS_AX(%bp)
	xchgw	%bx, REGS_BX(%bp)
	xchgw	%cx, REGS_CX(%bp)
	xchgw	%dx, REGS_DX(%bp)
	xchgw	%si, REGS_SI(%bp)
	xchgw	%di, REGS_DI(%bp)
	ret

/* int21_segments(r, ds, es): intcall with DS set to ds and ES to
 * *es for the call; the ES it comes back with goes to *es. */
	.section .text.int21_segments, "ax"
	.globl int21_segments
int21_segments:
	pushl	%ebx
	pushw	%ds
	pushw	%es
	movw	%cx, %bx		/* where ES goes, through SS */
	movw	%ss:(%bx), %es
	movw	%dx, %ds
	calll	int21
	pushw	%ss
	popw	%ds
	movw	%es, (%bx)
	popw	%es
	popw	%ds
	popl	%ebx
	retl

	.section .bss.dos_regs, "aw", @nobits
	.balign	2
	.globl dos_regs
dos_regs:
	.space	REGS_SIZE

	.section .note.GNU-stack, "", @progbits
