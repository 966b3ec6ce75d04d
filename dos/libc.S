/* The C library calls the program makes, for DOS.  Called from C++
 * built with -mregparm=3: arguments in EAX, EDX, ECX (printf's on the
 * stack), 32-bit return addresses, EBX ESI EDI EBP preserved. */
#undef i386

	.code16
	.arch i386
	.text

/* printf(format, ...): %s, %c, %d and %X, no flags or widths.  Output
 * is gathered in a buffer and written to handle 1 when it is full and
 * at exit, so a run normally writes once.  Every "\n" leaves as CR LF.
 * Inside, DI is the next free byte of the buffer. */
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
	.globl exit
exit:	movw	used, %di
	addw	$out, %di
	call	flush
	movb	$0x4C, %ah
	int	$0x21

/* dos_keep(status, paragraphs): the buffer out, then INT 21h function
 * 31h, which ends the program but keeps that much of its memory. */
	.globl dos_keep
dos_keep:
	movw	used, %di
	addw	$out, %di
	call	flush
	movb	$0x31, %ah
	int	$0x21

/* The string calls have a section of their own, so that a resident
 * program can keep them without the rest. */
	.section .text.string, "ax"

/* memset(s, c, n): four bytes at a time, then the rest. */
	.globl memset
memset:	pushal
	movw	%ax, %di
	movb	%dl, %al
	movb	%al, %ah
	movw	%ax, %dx
	shll	$16, %eax
	movw	%dx, %ax
	movw	%cx, %dx
	shrw	$2, %cx
	rep stosl
	movw	%dx, %cx
	andw	$3, %cx
	rep stosb
	popal
	retl

/* strncasecmp(a, b, n): ASCII letters compare without regard to case. */
	.globl strncasecmp
strncasecmp:
	pushl	%esi
	pushl	%edi
	movw	%ax, %si
	movw	%dx, %di
	xorl	%eax, %eax
	xorl	%edx, %edx
	jcxz	3f
1:	lodsb
	call	lower
	movb	%al, %dl
	movb	(%di), %al
	incw	%di
	call	lower
	xchgb	%al, %dl
	subl	%edx, %eax
	jnz	3f
	testb	%dl, %dl
	loopnz	1b
3:	popl	%edi
	popl	%esi
	retl

lower:	cmpb	$'A', %al
	jb	1f
	cmpb	$'Z', %al
	ja	1f
	addb	$'a' - 'A', %al
1:	ret

	.set	OUT_SIZE, 256
	.bss
used:	.space	2
	.section .noinit, "aw", @nobits
out:	.space	OUT_SIZE

	.section .note.GNU-stack, "", @progbits
