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

/* int21_segments(r, ds, es): the glove box with DS set to ds and ES to
 * *es for the call; the ES it comes back with goes to *es.  The glove
 * box reaches the block through SS, which stays the program's own. */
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
