/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* Other segments' memory, for a program that talks to a resident copy
 * of itself. */
#undef i386

	.code16
	.arch i386

/* code_segment(): CS, which a .COM program shares with DS, ES and SS. */
	.section .text.code_segment, "ax"
	.globl code_segment
code_segment:
	movw	%cs, %ax
	retl

/* far_read(seg, p, n): n bytes from seg:p to DS:p. */
	.section .text.far_read, "ax"
	.globl far_read
far_read:
	pushal
	pushw	%ds
	movw	%ax, %ds
	movw	%dx, %si
	movw	%dx, %di
	rep movsb
	popw	%ds
	popal
	retl

/* far_write(seg, p, n): n bytes from DS:p to seg:p. */
	.section .text.far_write, "ax"
	.globl far_write
far_write:
	pushal
	pushw	%es
	movw	%ax, %es
	movw	%dx, %si
	movw	%dx, %di
	rep movsb
	popw	%es
	popal
	retl

	.section .note.GNU-stack, "", @progbits
