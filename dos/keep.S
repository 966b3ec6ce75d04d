/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The end of a program that stays resident, for DOS.  Called from C++
 * built with -mregparm=3: arguments in EAX, EDX, ECX, 32-bit return
 * addresses. */
#undef i386

	.code16
	.arch i386

/* dos_keep(status, paragraphs): every handle closed, then INT 21h
 * function 31h, which ends the program but keeps that much of its
 * memory.  DOS counts a file as open while any program's handle
 * table holds it, and a resident program never ends: a file it held
 * would stay unwritten (redirected output among them) and its entry in
 * the system file table lost for good. */
	.section .text.dos_keep, "ax"
	.globl dos_keep
dos_keep:
	pushw	%ax
	pushw	%dx
	xorw	%bx, %bx
1:	movb	$0x3E, %ah		/* closing a free handle does no harm */
	int	$0x21
	incw	%bx
	cmpw	$JFT_SIZE, %bx
	jb	1b
	popw	%dx
	popw	%ax
	movb	$0x31, %ah
	int	$0x21

	.set	JFT_SIZE, 20		/* handles in the program segment prefix */

	.section .note.GNU-stack, "", @progbits
