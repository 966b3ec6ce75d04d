/* SPDX-License-Identifier: MIT */
/* NWSIM's INT 21h handler.  The shell's requests (AX = EA00h, AH = E9h)
 * go to the model in C++, on NWSIM's own stack and with its own DS and
 * ES; everything else goes on to the previous handler with registers
 * and flags as the caller left them. */
#undef i386

	.code16
	.arch i386
	.text
	.globl nwsim_isr
nwsim_isr:
	pushf
	cmpw	$0xEA00, %ax
	je	1f
	cmpb	$0xE9, %ah
	je	1f
	popf
	ljmp	*%cs:old_int21
1:	popf
	pushf
	popw	%cs:entry_flags

	/* The caller's registers into the block, then onto our stack. */
	movw	%ax, %cs:regs + 0
	movw	%bx, %cs:regs + 2
	movw	%cx, %cs:regs + 4
	movw	%dx, %cs:regs + 6
	movw	%si, %cs:regs + 8
	movw	%di, %cs:regs + 10
	/* The C++ code addresses its stack through all of ESP, whose
	 * upper half the caller may have left set: the whole of it is
	 * kept and set. */
	movw	%ss, %cs:caller_ss
	movl	%esp, %cs:caller_esp
	movw	%cs, %ax
	movw	%ax, %ss
	movl	$nwsim_stack_top, %esp
	pushal
	pushw	%ds
	pushw	%es
	pushfl
	cld

	/* The path at the caller's DS:DX, for the drive-root requests. */
	movw	%ax, %es
	movw	%dx, %si
	movw	$nwsim_path, %di
	movw	$128, %cx
	rep movsb
	movw	%ax, %ds
	movb	$0, nwsim_path + 127

	movl	$regs, %eax
	movl	$nwsim_path, %edx
	calll	nwsim_request
	movb	%al, %cs:handled

	popfl
	popw	%es
	popw	%ds
	popal
	movw	%cs:caller_ss, %ss
	movl	%cs:caller_esp, %esp
	cmpb	$0, %cs:handled
	jne	2f
	movw	%cs:regs + 0, %ax	/* not ours after all */
	pushw	%cs:entry_flags
	popf
	ljmp	*%cs:old_int21

	/* Answered: the block's registers, and its carry in the flags
	 * that IRET takes back from the caller's stack. */
2:	pushw	%bp
	movw	%sp, %bp
	andw	$0xFFFE, 6(%bp)
	cmpb	$0, %cs:regs + 12
	je	3f
	orw	$1, 6(%bp)
3:	popw	%bp
	movw	%cs:regs + 0, %ax
	movw	%cs:regs + 2, %bx
	movw	%cs:regs + 4, %cx
	movw	%cs:regs + 6, %dx
	movw	%cs:regs + 8, %si
	movw	%cs:regs + 10, %di
	iret

	.data
	.globl old_int21
old_int21:
	.word	0, 0

	.bss
	.globl resident_segment
resident_segment:
	.space	2
caller_ss:
	.space	2
	.balign	4
caller_esp:
	.space	4
entry_flags:
	.space	2
handled:
	.space	1
	.balign	2
regs:	.space	14


	/* The path buffer and the handler's stack, nwsim_path and
	 * nwsim_stack_top, come from the link script: they lie over the
	 * install code, which is no longer needed once NWSIM is resident. */

	.section .note.GNU-stack, "", @progbits
