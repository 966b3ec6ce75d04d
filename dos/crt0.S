/* Start-up of a .COM program.  DOS enters at 100h with CS = DS = ES = SS
 * = the segment of the program segment prefix and SP near the top of
 * that segment; the C++ code needs a 386, so the CPU is checked first. */
#undef i386 /* a predefined macro, and an architecture name here */

	.section .text.start, "ax"
	.code16
	.globl _start
_start:
	/* Only 8086 instructions until the CPU is known.  Try to set
	 * FLAGS bits 12-14 with bit 15 clear: an 8086 reads all four back
	 * as ones, a 286 in real mode as zeros, a 386 as written. */
	.arch i8086
	pushf
	pop	%ax
	mov	%ax, %cx
	and	$0x0FFF, %ax
	or	$0x7000, %ax
	push	%ax
	popf
	pushf
	pop	%ax
	push	%cx
	popf
	and	$0xF000, %ax
	cmp	$0x7000, %ax
	jne	old_cpu

	.arch i386
	/* The C++ code addresses the stack through ESP, of which DOS
	 * promises only the low half. */
	movzwl	%sp, %esp
	/* DOS does not clear memory past the image. */
	cld
	xorl	%eax, %eax
	movw	$__bss_start, %di
	movw	$__bss_dwords, %cx
	rep stosl

	/* The program's name.  DOS 3 and later put a count word of 1 and
	 * the full name after the empty string that closes the
	 * environment; DOS 2 puts nothing there, and the name stays "". */
	movw	$name, %di
	movw	0x2C, %ax
	testw	%ax, %ax
	jz	2f
	movw	%ax, %fs
	xorw	%si, %si
0:	cmpb	$0, %fs:(%si)
	je	1f
	cmpw	$0x8000, %si		/* no closing string: not an environment */
	jae	2f
3:	lodsb	%fs:(%si), %al
	testb	%al, %al
	jnz	3b
	jmp	0b
1:	cmpw	$1, %fs:1(%si)
	jne	2f
	addw	$3, %si
	movw	$127, %cx
4:	lodsb	%fs:(%si), %al
	stosb
	testb	%al, %al
	loopnz	4b
2:	movb	$0, (%di)

	/* The argument list from the command tail at 81h, as DOS C
	 * runtimes make it: blanks and tabs separate arguments, a double
	 * quote starts or ends a run in which they do not and is itself
	 * dropped; an argument begins with its first character, so an
	 * empty pair of quotes gives none.  DL: inside quotes, DH: inside
	 * an argument.  Each tail byte gives at most one byte of text. */
	movw	$args, %bx
	movl	$name, (%bx)
	addw	$4, %bx
	movw	$text, %di
	movw	$0x81, %si
	movzbw	0x80, %cx
	andb	$0x7F, %cl		/* the tail ends before 100h */
	xorw	%dx, %dx
	jcxz	9f
6:	lodsb
	cmpb	$'"', %al
	je	7f
	cmpb	$' ', %al		/* above blank: part of an argument */
	ja	10f
	cmpb	$'\r', %al
	je	9f
	testb	%dl, %dl
	jnz	10f
	cmpb	$' ', %al
	je	11f
	cmpb	$'\t', %al
	je	11f
10:	testb	%dh, %dh		/* a character opens one if none is */
	jnz	12f
	movb	$1, %dh
	movzwl	%di, %ebp
	movl	%ebp, (%bx)
	addw	$4, %bx
12:	stosb
8:	loop	6b
	jmp	9f
7:	xorb	$1, %dl
	jmp	8b
11:	testb	%dh, %dh		/* a separator ends an open argument */
	jz	8b
	movb	$0, %dh
	movb	$0, %al
	stosb
	jmp	8b
9:	xorl	%eax, %eax
	stosb
	movl	%eax, (%bx)

	/* dos_main(argc, argv), then exit with what it returns; each
	 * program's link names its own entry routine as dos_main. */
	movzwl	%bx, %eax
	subw	$args, %ax
	shrw	$2, %ax
	movl	$args, %edx
	calll	dos_main
	calll	exit

	.arch i8086
old_cpu:
	mov	$need_386, %dx
	mov	$0x09, %ah
	int	$0x21
	mov	$0x4C01, %ax
	int	$0x21

	.section .rodata.start, "a"
need_386:
	.ascii	"This program needs a 386 or later\r\n$"

	/* Written before they are read, so not cleared. */
	.section .noinit, "aw", @nobits
name:	.space	128
text:	.space	128		/* 127 tail bytes and a last NUL */
args:	.space	4 * 66		/* name, at most 64 arguments, end */

	.section .note.GNU-stack, "", @progbits
