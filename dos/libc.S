/* Console output and the end of the program, for DOS.  Called from C++
 * built with -mregparm=3: arguments in EAX, EDX, ECX (printf's on the
 * stack), 32-bit return addresses, EBX ESI EDI EBP preserved.  Each
 * routine has a section of its own, so a program links only those it
 * calls. */
#undef i386

	.code16
	.arch i386

/* printf(format, ...): %s, %c, %d and %X, no flags or widths.  Output
 * is gathered in a buffer and written to handle 1 when it is full and
 * at exit, so a run normally writes once.  Every "\n" leaves as CR LF.
 * Inside, DI is the next free byte of the buffer. */
	.section .text.printf, "ax"
	.globl printf
printf:
	pushal
	movw	%sp, %bp
	movw	36(%bp), %si		/* 32 bytes saved, the return address */
	leaw	40(%bp), %bx		/* the first argument */
	movw	used, %di
	addw	$out, %di
next:	lodsb
	cmpb	$'%', %al
	je	conv
	cmpb	$' ', %al		/* printable and room: the short way */
	jb	ctrl
	cmpw	$out + OUT_SIZE, %di
	jae	emit
	stosb
	jmp	next
ctrl:	testb	%al, %al
	jz	done
emit:	call	putc
	jmp	next
conv:	lodsb
	movl	(%bx), %edx		/* the argument, if it takes one */
	addw	$4, %bx
	cmpb	$'c', %al
	je	chr
	cmpb	$'s', %al
	je	str
	movl	$10, %ecx
	cmpb	$'d', %al
	je	dec
	movb	$16, %cl
	cmpb	$'X', %al
	je	num
	subw	$4, %bx			/* "%%" or unknown: no argument */
	testb	%al, %al
	jnz	emit
	jmp	done
chr:	movb	%dl, %al
	jmp	emit
str:	movb	(%edx), %al
	incl	%edx
	testb	%al, %al
	jz	next
	call	putc
	jmp	str
dec:	testl	%edx, %edx
	jns	num
	negl	%edx
	movb	$'-', %al
	call	putc
num:	movl	%edx, %eax
	xorw	%bp, %bp
1:	xorl	%edx, %edx
	divl	%ecx
	pushw	%dx
	incw	%bp
	testl	%eax, %eax
	jnz	1b
2:	popw	%ax
	addb	$'0', %al
	cmpb	$'9', %al
	jbe	3f
	addb	$'A' - '9' - 1, %al
3:	call	putc
	decw	%bp
	jnz	2b
	jmp	next
done:	subw	$out, %di
	movw	%di, used
	popal
	xorl	%eax, %eax
	retl

/* Stores AL at DI, a CR before a LF, writing the buffer out first when
 * it is full. */
putc:	cmpb	$'\n', %al
	jne	1f
	movb	$'\r', %al
	call	1f
	movb	$'\n', %al
1:	cmpw	$out + OUT_SIZE, %di
	jb	2f
	call	flush
2:	stosb
	ret

/* Writes the buffer up to DI to standard output with INT 21h function
 * 40h; DI then points at its start again. */
	.section .text.flush, "ax"
flush:	pushal
	movw	%di, %cx
	movw	$out, %dx
	subw	%dx, %cx
	jcxz	1f
	movw	$1, %bx
	movb	$0x40, %ah
	int	$0x21
1:	popal
	movw	$out, %di
	ret

/* exit(status): the buffer out, then INT 21h function 4Ch. */
	.section .text.exit, "ax"
	.globl exit
exit:	movw	used, %di
	addw	$out, %di
	call	flush
	movb	$0x4C, %ah
	int	$0x21

/* dos_keep(status, paragraphs): the buffer out, every handle closed,
 * then INT 21h function 31h, which ends the program but keeps that much
 * of its memory.  DOS counts a file as open while any program's handle
 * table holds it, and a resident program never ends: a file it held
 * would stay unwritten (redirected output among them) and its entry in
 * the system file table lost for good. */
	.section .text.dos_keep, "ax"
	.globl dos_keep
dos_keep:
	pushw	%ax
	pushw	%dx
	movw	used, %di
	addw	$out, %di
	call	flush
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

	.set	OUT_SIZE, 256
	.set	JFT_SIZE, 20		/* handles in the program segment prefix */
	.section .bss.used, "aw", @nobits
used:	.space	2
	.section .noinit.out, "aw", @nobits
out:	.space	OUT_SIZE

	.section .note.GNU-stack, "", @progbits
