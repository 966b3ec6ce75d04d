/* The C library calls the program makes, for DOS.  Called from C++
 * built with -mregparm=3: arguments in EAX, EDX, ECX (printf's on the
 * stack), 32-bit return addresses, EBX ESI EDI EBP preserved. */
#undef i386

	.code16
	.arch i386
	.text

/* printf(format, ...): %s, %c, %d and %X, no flags or widths.  Output
 * is gathered in a buffer and written to handle 1 when it is full and
 * at exit, so a run normally writes once.  Every "\n" leaves as CR LF. */
	.globl printf
printf:
	pushal
	movw	%sp, %bp
	movw	36(%bp), %si		/* 32 bytes saved, the return address */
	leaw	40(%bp), %bx		/* the first argument */
next:	lodsb
	testb	%al, %al
	jz	done
	cmpb	$'%', %al
	jne	emit
	lodsb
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
	jz	done
emit:	call	putc
	jmp	next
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
	xorw	%di, %di
1:	xorl	%edx, %edx
	divl	%ecx
	pushw	%dx
	incw	%di
	testl	%eax, %eax
	jnz	1b
2:	popw	%ax
	addb	$'0', %al
	cmpb	$'9', %al
	jbe	3f
	addb	$'A' - '9' - 1, %al
3:	call	putc
	decw	%di
	jnz	2b
	jmp	next
done:	popal
	xorl	%eax, %eax
	retl

/* Puts AL in the buffer, a CR before a LF.  Keeps every register. */
putc:	cmpb	$'\n', %al
	jne	1f
	pushw	%ax
	movb	$'\r', %al
	call	putc
	popw	%ax
1:	cmpw	$OUT_SIZE, used
	jb	2f
	call	flush
2:	pushw	%di
	movw	used, %di
	movb	%al, out(%di)
	incw	used
	popw	%di
	ret

/* Writes the buffer to standard output with INT 21h function 40h. */
flush:	pushal
	movw	used, %cx
	jcxz	1f
	movw	$out, %dx
	movw	$1, %bx
	movb	$0x40, %ah
	int	$0x21
	movw	$0, used
1:	popal
	ret

/* exit(status): the buffer out, then INT 21h function 4Ch. */
	.globl exit
exit:	call	flush
	movb	$0x4C, %ah
	int	$0x21

/* memset(s, c, n) */
	.globl memset
memset:	pushl	%edi
	pushl	%eax
	movw	%ax, %di
	movb	%dl, %al
	rep stosb
	popl	%eax
	popl	%edi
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
