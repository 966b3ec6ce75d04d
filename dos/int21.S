/* The glove box: loads the register block at EAX into the CPU, issues
 * INT 21h and stores every register and the carry back into it.  The
 * block is reached through SS (BP-based addresses), the program's own
 * segment, so the call goes with whatever DS and ES the caller has. */
#undef i386

	.code16
	.arch i386
	.section .text.int21, "ax"
	.globl int21
int21:	pushal
	pushw	%ax
	movw	%ax, %bp
	movw	0(%bp), %ax
	movw	2(%bp), %bx
	movw	4(%bp), %cx
	movw	6(%bp), %dx
	movw	8(%bp), %si
	movw	10(%bp), %di
	int	$0x21
	popw	%bp			/* leaves the carry as it is */
	movw	%ax, 0(%bp)
	movw	%bx, 2(%bp)
	movw	%cx, 4(%bp)
	movw	%dx, 6(%bp)
	movw	%si, 8(%bp)
	movw	%di, 10(%bp)
	setc	12(%bp)
	popal
	retl

/* int21_segments(r, ds, es): the glove box with DS set to ds and ES to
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

	.section .note.GNU-stack, "", @progbits
