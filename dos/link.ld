/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* A .COM image: one segment, loaded at offset 100h after the program
 * segment prefix.  .bss is cleared by the start-up code; .noinit holds
 * buffers that are written before they are read. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
	. = 0x100;
	.text : {
		KEEP(*(.text.start))
		*(.text .text.*)
	}
	.rodata : {
		*(.rodata .rodata.*)
	}
	.data : {
		*(.data .data.*)
	}
	/* Nothing runs constructors here: there must be none. */
	.init_array : {
		*(.init_array*) *(.ctors*)
	}
	__image_end = .;
	.bss (NOLOAD) : ALIGN(4) {
		__bss_start = .;
		*(.bss .bss.*)
		*(COMMON)
		. = ALIGN(4);
		__bss_end = .;
	}
	.noinit (NOLOAD) : {
		*(.noinit .noinit.*)
	}
	__end = .;
	__bss_dwords = (__bss_end - __bss_start) / 4;

	/DISCARD/ : {
		*(.comment) *(.note*) *(.eh_frame*) *(.dtors*) *(.fini_array*)
	}
}

/* Code, data and buffers must stay clear of the stack at the top. */
ASSERT(__end < 0xE000, "program too large for its segment")
ASSERT(SIZEOF(.init_array) == 0, "static constructors would not run")
