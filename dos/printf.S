/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* Console output for DOS, for a program with texts of any length. */
#include "printf.inc"

/* printf(format, ...): %s, %c, %d and %X with no flags or widths, the
 * numbers printed as unsigned 16-bit values, and no count returned;
 * any other letter after % is taken as X, and a % that ends the format
 * is not allowed.  Output is gathered in a buffer and written to
 * handle 1 when it is full and at the end of the call, so a call
 * normally writes once.  Every "\n" leaves as CR LF.
 * Inside, SI walks the format, BP the arguments, DI the buffer and CX
 * counts the room left in it. */
	PRINTF_ENTRY
	movw	36(%bp), %si		/* the format */
	leaw	40(%bp), %bp		/* the first argument */
	call	empty
next:	lodsb
	cmpb	$'%', %al
	je	conv
	cmpb	$'\n', %al		/* NUL, LF and the like: the long way */
	jbe	ctrl
	stosb
	loop	next
	call	flush
	jmp	next
ctrl:	testb	%al, %al
	jz	done
emit:	call	putc
	jmp	next
conv:	lodsb
	movw	(%bp), %dx		/* every conversion takes one */
	addw	$4, %bp
	cmpb	$'s', %al
	je	str
	cmpb	$'c', %al
	je	chr
	movw	$16, %bx
	cmpb	$'d', %al
	jne	num
	movw	$10, %bx
num:	xchgw	%dx, %ax
	pushw	$-1			/* digits go on the stack, last first */
1:	xorw	%dx, %dx
	divw	%bx
	pushw	%dx
	testw	%ax, %ax
	jnz	1b
2:	popw	%ax
	testb	%ah, %ah		/* the end mark */
	jnz	next
	DIGIT
	call	putc
	jmp	2b
done:	call	flush
	popal
	retl
chr:	xchgw	%dx, %ax
	jmp	emit
str:	pushw	%si
	xchgw	%dx, %si
1:	lodsb
	testb	%al, %al
	jz	3f
	call	putc
	jmp	1b
3:	popw	%si
	jmp	next

/* Stores AL, a CR before a LF, and writes the buffer out when it is
 * full. */
putc:	cmpb	$'\n', %al
	jne	1f
	movb	$'\r', %al
	call	1f
	movb	$'\n', %al
1:	stosb
	decw	%cx
	jz	flush
	ret

/* Writes the buffer up to DI to standard output with INT 21h function
 * 40h, then empties it.  Of printf's registers only SI and BP are still
 * needed then, and DOS keeps them. */
flush:	movw	%di, %cx
	movw	$out, %dx
	subw	%dx, %cx
	jcxz	1f
	WRITE_STDOUT
1:
empty:	movw	$out, %di
	movw	$OUT_SIZE, %cx
	ret

	.set	OUT_SIZE, 256
	.section .noinit.out, "aw", @nobits
out:	.space	OUT_SIZE

	.section .note.GNU-stack, "", @progbits
