/* SPDX-License-Identifier: MIT */
/* What the two forms of printf share (printf.S, printf_short.S).  Both
 * are called from C++ built with -mregparm=3: arguments on the stack,
 * 32-bit return addresses, EBX ESI EDI EBP preserved; ES is DS and the
 * direction flag is clear.  Both save every register with PUSHAL, 32
 * bytes, so that with BP = SP the format lies at 36(%bp), after the
 * return address, and the arguments from 40(%bp) on, 4 bytes each. */
#undef i386

	.code16
	.arch i386

/* printf's entry: every register saved, and BP = SP. */
.macro	PRINTF_ENTRY
	.section .text.stdout, "ax"
	.globl printf
printf:
	pushal
	movw	%sp, %bp
.endm

/* AL, from 0 to 15, becomes its digit: 0-9 to "0"-"9", 10-15 to
 * "A"-"F". */
.macro	DIGIT
	cmpb	$10, %al
	sbbb	$0x69, %al
	das
.endm

/* Writes CX bytes from DX to standard output, INT 21h function 40h. */
.macro	WRITE_STDOUT
	movw	$1, %bx
	movb	$0x40, %ah
	int	$0x21
.endm
