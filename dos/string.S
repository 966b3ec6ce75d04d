/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The C string calls, for DOS.  Called from C++ built with -mregparm=3:
 * arguments in EAX, EDX, ECX, 32-bit return addresses, EBX ESI EDI EBP
 * preserved; ES is DS and the direction flag is clear.  Each call has a
 * section of its own under .text.string, so a program links only those
 * it calls and a resident program can keep them all together. */
#undef i386

	.code16
	.arch i386

/* memset(s, c, n): four bytes at a time, then the rest. */
	.section .text.string.memset, "ax"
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

/* memcpy(dst, src, n) */
	.section .text.string.memcpy, "ax"
	.globl memcpy
memcpy:	pushl	%esi
	pushl	%edi
	movw	%ax, %di
	movw	%dx, %si
	rep movsb
	popl	%edi
	popl	%esi
	retl

/* strncpy(dst, src, n): at most n bytes of src, then NULs up to n. */
	.section .text.string.strncpy, "ax"
	.globl strncpy
strncpy:
	pushl	%eax
	pushl	%esi
	pushl	%edi
	movw	%ax, %di
	movw	%dx, %si
	jcxz	2f
1:	lodsb
	stosb
	testb	%al, %al
	loopnz	1b
	rep stosb			/* AL is 0 when CX is left */
2:	popl	%edi
	popl	%esi
	popl	%eax
	retl

/* strlen(s) */
	.section .text.string.strlen, "ax"
	.globl strlen
strlen:	pushl	%esi
	movw	%ax, %si
	movl	$-1, %edx
1:	incl	%edx
	lodsb
	testb	%al, %al
	jnz	1b
	movl	%edx, %eax
	popl	%esi
	retl

/* strcmp(a, b): bytes compare unsigned. */
	.section .text.string.strcmp, "ax"
	.globl strcmp
strcmp:	pushl	%esi
	pushl	%edi
	movw	%ax, %si
	movw	%dx, %di
	xorl	%eax, %eax
	xorl	%edx, %edx
1:	lodsb
	movb	(%di), %dl
	incw	%di
	subl	%edx, %eax
	jnz	2f
	testb	%dl, %dl
	jnz	1b
2:	popl	%edi
	popl	%esi
	retl

/* strncasecmp(a, b, n): ASCII letters compare without regard to case. */
	.section .text.string.strncasecmp, "ax"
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

	.section .note.GNU-stack, "", @progbits
