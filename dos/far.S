/* What NWSIM needs beyond the glove box: other segments' memory, and
 * INT 21h calls that take DS or give back ES. */
#undef i386

	.code16
	.arch i386
	.text

/* code_segment(): CS, which a .COM program shares with DS, ES and SS. */
	.globl code_segment
code_segment:
	movw	%cs, %ax
	retl

/* far_read(seg, p, n): n bytes from seg:p to DS:p. */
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

/* int21_segments(r, ds, es): like int21, with DS set to ds and ES to
 * *es for the call, and the ES it comes back with stored at es. */
	.globl int21_segments
int21_segments:
	pushal
	pushw	%ds
	pushw	%es
	pushw	%cx			/* where ES goes */
	pushw	%ax			/* the block */
	movw	%cx, %bp
	movw	0(%bp), %es
	movw	%ax, %bp
	pushw	%dx			/* DS for the call */
	movw	0(%bp), %ax
	movw	2(%bp), %bx
	movw	4(%bp), %cx
	movw	6(%bp), %dx
	movw	8(%bp), %si
	movw	10(%bp), %di
	popw	%ds
	int	$0x21
	movw	%es, %bp
	pushw	%bp
	pushw	%ss
	popw	%ds			/* our own DS again */
	movw	%sp, %bp
	pushw	%ax
	movw	2(%bp), %ax		/* the block */
	xchgw	%ax, %bp
	popw	%ax
	setc	12(%bp)
	movw	%ax, 0(%bp)
	movw	%bx, 2(%bp)
	movw	%cx, 4(%bp)
	movw	%dx, 6(%bp)
	movw	%si, 8(%bp)
	movw	%di, 10(%bp)
	popw	%ax			/* ES after the call */
	popw	%bp			/* the block, done with */
	popw	%bp			/* where ES goes */
	movw	%ax, (%bp)
	popw	%es
	popw	%ds
	popal
	retl

	.section .note.GNU-stack, "", @progbits
