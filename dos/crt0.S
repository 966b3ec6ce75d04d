/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* Start-up of a .COM program.  DOS enters at 100h with CS = DS = ES = SS
 * = the segment of the program segment prefix and SP near the top of
 * that segment; the C++ code needs a 386, so the CPU is checked first. */
#undef i386 /* a predefined macro, and an architecture name here */

	/* The argument list and its text, written before they are read,
	 * so not cleared.  Here, ahead of the code, so that the assembler
	 * knows their distance as it meets LEA below. */
	.section .noinit, "aw", @nobits
text:	.space	128		/* 127 tail bytes and a last NUL */
args:	.space	4 * 66		/* name, at most 64 arguments, end */

	.section .text.start, "ax"
	.code16
	.globl _start
_start:
	/* Only 8086 instructions until the CPU is known.  Try to set
	 * FLAGS bits 12-14 with bit 15 clear: an 8086 reads bit 15 back
	 * as one, a 286 in real mode all four as zeros, a 386 some of
	 * them as written (a virtual 8086 monitor may keep the I/O
	 * privilege bits, 12 and 13, as they were).  The FLAGS DOS
	 * entered with are put back after the test. */
	.arch i8086
	pushf
	pushf
	pop	%ax
	mov	$0x70, %ah
	push	%ax
	popf
	pushf
	pop	%ax
	popf
	and	$0xF0, %ah		/* clears OF: JG is "not 0, bit 15 clear" */
	jg	1f
	mov	$need_386, %dx
	mov	$0x09, %ah
	int	$0x21
	mov	$0x4C01, %ax
	int	$0x21

	.arch i386
	/* The C++ code addresses the stack through ESP, of which DOS
	 * promises only the low half. */
1:	movzwl	%sp, %esp
	/* DOS does not clear memory past the image. */
	cld
	xorl	%eax, %eax
	movw	$__bss_start, %di
	movw	$__bss_dwords, %cx
	rep stosl

	/* The argument list from the command tail at 81h, as DOS C
	 * runtimes make it: blanks and tabs separate arguments, a double
	 * quote starts or ends a run in which they do not and is itself
	 * dropped; an argument begins with its first character, so an
	 * empty pair of quotes gives none.  A NUL ends the tail as its CR
	 * does: in an argument it would end the text where nothing ends
	 * the argument, and could leave an empty one.  argv[0], the
	 * program's name, is an empty string, the last NUL of the text:
	 * the programs do not read it, and finding it means walking the
	 * whole environment.
	 * BX: the last entry made, BP: their count, DL: inside quotes, DH:
	 * inside an argument; the list's address waits on the stack.
	 * Each tail byte gives at most one byte of text, a separator a
	 * NUL.  The upper halves of EDI and EDX stay zero, so EDI is the
	 * 32-bit pointer to the argument being made (LEA zero-extends the
	 * 16-bit address). */
	movw	$args, %bx
	pushw	%bx
	leal	text - args(%bx), %edi
	movw	$0x80, %si
	lodsb
	andb	$0x7F, %al		/* the tail ends before 100h */
	xchgw	%ax, %cx		/* EAX = 0: CX was, after REP STOSL */
	cltd
	movw	$1, %bp			/* argc */
	jcxz	9f
	/* The long way: the first character of an argument, and the
	 * double quote and every byte below it, blanks and control
	 * characters among them. */
6:	lodsb
1:	cmpb	$'"', %al
	jne	2f
	notb	%dl
	jmp	8f
2:	cmpb	$'\r', %al
	je	9f
	testb	%al, %al
	jz	9f
	testb	%dl, %dl
	jnz	10f
	cmpb	$' ', %al
	je	11f
	cmpb	$'\t', %al
	jne	10f
11:	movb	$0, %dh			/* a separator ends any argument */
	movb	$0, %al
	stosb
8:	loop	6b
	jmp	9f
10:	testb	%dh, %dh		/* a character opens one if none is */
	jnz	12f
	incb	%dh
	incw	%bp
	addw	$4, %bx
	movl	%edi, (%bx)
12:	stosb
	loop	7f			/* on the short way */
	/* EAX is zero but for AL: cleared for REP STOSL, then given its
	 * count, run down to 0, and LODSB writes only AL. */
9:	movb	$0, %al
	movl	%eax, 4(%bx)		/* the list's end */
	popw	%bx
	movl	%edi, (%bx)		/* argv[0] */
	stosb

	/* exit(dos_main(argc, argv)); each program's link names its own
	 * entry routine as dos_main. */
	xchgw	%ax, %bp
	movw	%bx, %dx
	calll	dos_main
	movb	$0x4C, %ah
	int	$0x21

	/* The short way, taken by most bytes of a tail: one above the
	 * double quote, inside an argument. */
7:	lodsb
	cmpb	$'"', %al
	ja	12b
	jmp	1b

	.section .rodata.start, "a"
need_386:
	.ascii	"This program needs a 386 or later\r\n$"

	.section .note.GNU-stack, "", @progbits
