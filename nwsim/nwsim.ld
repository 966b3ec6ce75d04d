/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* NWSIM: a .COM image like any other (see dos/link.ld), laid out so
 * that what stays resident comes first and ends at __resident_end: the
 * start-up code (it must stand at 100h), then what the code marks
 * RESIDENT (dos/dos.h: the handler, NWSIM's answers and the model's),
 * with the string calls it makes.  The code that installs NWSIM or
 * talks to a resident copy follows, and is given back to DOS when
 * NWSIM stays resident.  The model's tables sit between the two, so
 * the file carries them as zeros. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
	. = 0x100;
	.start : {
		KEEP(*(.text.start))
	}
	.text : {
		*(.text.resident)
		*(.text.string.*)
	}
	.rodata : {
		*(.rodata.start)
	}
	.data : {
		*(.data.resident)
	}
	.bss (NOLOAD) : ALIGN(4) {
		__bss_start = .;
		*(.bss .bss.*)
		*(COMMON)
		. = ALIGN(4);
		__bss_end = .;
	}

	/* The install code. */
	.transient : ALIGN(4) {
		*(.text .text.*)
		*(.rodata .rodata.*)
		*(.data .data.*)
	}
	.init_array : {
		*(.init_array*) *(.ctors*)
	}
	__image_end = .;
	/* Once resident, the handler's path buffer and stack lie over the
	 * install code. */
	.overlay ADDR(.transient) (NOLOAD) : {
		*(.overlay)
	}
	__resident_end = .;
	.noinit MAX(__image_end, __resident_end) (NOLOAD) : {
		*(.noinit .noinit.*)
	}
	__end = .;
	__bss_dwords = (__bss_end - __bss_start) / 4;

	/DISCARD/ : {
		*(.comment) *(.note*) *(.eh_frame*) *(.dtors*) *(.fini_array*)
	}
}

ASSERT(__end < 0xE000, "program too large for its segment")
ASSERT(SIZEOF(.init_array) == 0, "static constructors would not run")
/* What stays resident must not reach the install code, which the
 * handler's path buffer and stack overwrite. */
NOCROSSREFS_TO(.transient .text .rodata .data)
