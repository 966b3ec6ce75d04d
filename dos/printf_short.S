/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* Console output for DOS, for a program none of whose texts outgrows
 * the buffer. */
#include "printf.inc"

/* printf(format, ...): %s, %d and %X as printf.S has them, and its CR
 * LF for every "\n", but the text of a call is gathered whole, with no
 * check for a full buffer on the way, and written to handle 1 once, at
 * the end.  A call must not make more than OUT_SIZE bytes: a program
 * that links this form keeps every text it prints within that, each of
 * its line feeds counted twice.
 * No %c: a program stores the character itself.  A byte from 80h up in
 * the format is a reference: it stands for the bytes that far, less
 * 80h, into the program's printf_texts, up to their NUL, taken as a %s
 * string is, so that a piece several texts share is stored once.
 * Inside, SI walks the format or a string, DX holds the place in the
 * other, CX is 1 in a string and 0 in the format, BP walks the
 * arguments and DI the buffer, whose start waits on the stack. */
	PRINTF_ENTRY
	movw	36(%bp), %dx		/* the format */
	movw	$out, %di
	pushw	%di
	xorw	%cx, %cx
	/* Into a string or back to the format. */
walk:	xchgw	%dx, %si
	/* Each byte is copied as it comes, most of them being text; one
	 * from the percent sign down, or from 80h up, is looked at again. */
next:	movsb
	cmpb	$'%', -1(%di)
	jg	next			/* signed: "&" to 7Fh */
	movb	-1(%di), %al
	je	conv
	cmpb	$'\n', %al
	jg	next
	je	lf
	testb	%al, %al
	js	conv			/* 80h and up */
	jnz	next
	decw	%di			/* a NUL ends a string or the format */
	jcxz	done
	decw	%cx
	jmp	walk
	/* A conversion or a reference; in a string, either is text.  The
	 * sign flag still tells them apart. */
conv:	jcxz	1f
	jmp	next
1:	js	ref
	decw	%di
	lodsb
	movw	40(%bp), %dx		/* every conversion takes one */
	addw	$4, %bp
	cmpb	$'s', %al
	je	str
	movw	$10, %bx
	cmpb	$'d', %al
	je	num
	movb	$16, %bl
num:	xchgw	%dx, %ax
1:	xorw	%dx, %dx		/* digits go on the stack, last first, */
	divw	%bx
	pushw	%dx
	incw	%cx			/* counted in CX */
	testw	%ax, %ax
	jnz	1b
2:	popw	%ax
	DIGIT
	stosb
	loop	2b
	jmp	next
ref:	decw	%di
	cbw				/* AX = FF80h + the distance */
	addw	$printf_texts + 0x80, %ax
	xchgw	%ax, %dx
str:	incw	%cx
	jmp	walk
lf:	movb	$'\r', -1(%di)		/* AL is the line feed */
	stosb
	jmp	next
done:	popw	%dx			/* out */
	movw	%di, %cx
	subw	%dx, %cx
	jcxz	1f
	WRITE_STDOUT
1:	popal
	retl

	.set	OUT_SIZE, 320
	.section .noinit.out, "aw", @nobits
out:	.space	OUT_SIZE

	.section .note.GNU-stack, "", @progbits
