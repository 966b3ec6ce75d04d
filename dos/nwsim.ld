/* NWSIM: a .COM image like any other (see link.ld), laid out so that
 * what stays resident comes first and ends at __resident_end: the
 * start-up code, the handler, the model with its tables, and the string
 * calls.  The code that installs NWSIM or talks to a resident copy
 * follows, and is given back to DOS when NWSIM stays resident.  The
 * model's tables sit between the two, so the file carries them as
 * zeros. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
	. = 0x100;
	.text : {
		KEEP(*(.text.start))
		*/resident.S.o(.text .text.*)
		*/nwsim_resident.cpp.o(.text .text.*)
		*/sim.cpp.o(.text .text.*)
		*/adapter.cpp.o(.text .text.*)
		*/string.cpp.o(.text .text.*)
		*(.text.string)
	}
	.rodata : {
		*(.rodata.start)
		*/sim.cpp.o(.rodata .rodata.*)
		*/adapter.cpp.o(.rodata .rodata.*)
	}
	.data : {
		*/resident.S.o(.data .data.*)
		*/sim.cpp.o(.data .data.*)
	}
	.bss (NOLOAD) : ALIGN(4) {
		__bss_start = .;
		*(.bss .bss.*)
		*(COMMON)
		. = ALIGN(4);
		__bss_end = .;
	}

	/* The install code; once resident, the handler's path buffer and
	 * stack lie over it. */
	.transient : ALIGN(4) {
		nwsim_path = .;
		*(.text .text.*)
		*(.rodata .rodata.*)
		*(.data .data.*)
	}
	.init_array : {
		*(.init_array*) *(.ctors*)
	}
	__image_end = .;
	nwsim_stack_top = nwsim_path + 128 + 2048;
	__resident_end = nwsim_stack_top;
	.noinit (NOLOAD) : {
		*(.noinit)
	}
	__end = MAX(., __resident_end);
	__bss_dwords = (__bss_end - __bss_start) / 4;

	/DISCARD/ : {
		*(.comment) *(.note*) *(.eh_frame*) *(.dtors*) *(.fini_array*)
	}
}

ASSERT(__end < 0xE000, "program too large for its segment")
ASSERT(SIZEOF(.init_array) == 0, "static constructors would not run")
