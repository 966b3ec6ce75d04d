/* SPDX-License-Identifier: MIT */
/* NWSIM: a .COM image like any other (see dos/link.ld), laid out so
 * that what stays resident comes first and ends at __resident_end: the
 * start-up code (it must stand at 100h), then every object built from
 * a resident source (the handler and the model's answers, in the
 * objects' folder resident/) with the string calls they make.  The code
 * that installs NWSIM or talks to a resident copy follows, and is given
 * back to DOS when NWSIM stays resident.  The model's tables sit
 * between the two, so the file carries them as zeros. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
	. = 0x100;
	.text : {
		KEEP(*(.text.start))
		*/resident/*(.text .text.*)
		*(.text.string.*)
	}
	.rodata : {
		*(.rodata.start)
		*/resident/*(.rodata .rodata.*)
	}
	.data : {
		*/resident/*(.data .data.*)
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
	/* The handler's stack.  Its deepest request, a drive-root request
	 * that resolves a path (the handler's own 40 bytes, then
	 * sim_int21, sim_answer_drive_root, lookup with its 64-byte name,
	 * resolve and a string call), takes about 200 bytes; the handler
	 * calls no DOS and no BIOS.  The rest is for hardware interrupts,
	 * which run on whatever stack they interrupt, and for what the
	 * handler's code may grow by: tests/dosbox/test_nwsim.py measures
	 * the deepest use and keeps it at most half of this. */
	NWSIM_STACK_SIZE = 512;
	nwsim_stack_top = nwsim_path + 128 + NWSIM_STACK_SIZE;
	__resident_end = nwsim_stack_top;
	.noinit (NOLOAD) : {
		*(.noinit .noinit.*)
	}
	__end = MAX(., __resident_end);
	__bss_dwords = (__bss_end - __bss_start) / 4;

	/DISCARD/ : {
		*(.comment) *(.note*) *(.eh_frame*) *(.dtors*) *(.fini_array*)
	}
}

ASSERT(__end < 0xE000, "program too large for its segment")
ASSERT(SIZEOF(.init_array) == 0, "static constructors would not run")

/* Everything the handler can reach must lie before nwsim_path, where
 * its path buffer and stack overwrite the install code.  A routine the
 * program does not link is not reached either. */
ASSERT(nwsim_isr < nwsim_path, "nwsim_isr is not resident")
ASSERT(nwsim_request < nwsim_path, "nwsim_request is not resident")
ASSERT(nwsim_answer < nwsim_path, "nwsim_answer is not resident")
ASSERT(sim_state < nwsim_path, "sim_state is not resident")
ASSERT(sim_int21 < nwsim_path, "sim_int21 is not resident")
ASSERT(sim_answer_version < nwsim_path, "sim_answer_version is not resident")
ASSERT(sim_answer_drive_root < nwsim_path,
       "sim_answer_drive_root is not resident")
ASSERT(log_request < nwsim_path, "log_request is not resident")
ASSERT(pick_drive < nwsim_path, "pick_drive is not resident")
ASSERT(lookup < nwsim_path, "lookup is not resident")
ASSERT(resolve < nwsim_path, "resolve is not resident")
ASSERT(find_dir < nwsim_path, "find_dir is not resident")
ASSERT(!DEFINED(memset) || memset < nwsim_path, "memset is not resident")
ASSERT(!DEFINED(memcpy) || memcpy < nwsim_path, "memcpy is not resident")
ASSERT(!DEFINED(strncpy) || strncpy < nwsim_path, "strncpy is not resident")
ASSERT(!DEFINED(strlen) || strlen < nwsim_path, "strlen is not resident")
ASSERT(!DEFINED(strcmp) || strcmp < nwsim_path, "strcmp is not resident")
ASSERT(!DEFINED(strncasecmp) || strncasecmp < nwsim_path,
       "strncasecmp is not resident")
