# SPDX-License-Identifier: MIT
# The DOS programs: sources built with the system g++ as 16-bit
# real-mode code and linked by GNU ld into flat .COM images.
#
# The compile and link commands are written out here, not left to
# CMake's rules for the host, so that no flag of the host build (its
# build type, CXXFLAGS, CFLAGS, LDFLAGS, a distribution's hardening
# options) reaches a DOS image: the same sources give the same bytes.

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE DOS_GCC_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)

set(DOS_DIR ${CMAKE_BINARY_DIR}/dos)
# With LTO, code generation happens again at link time, so the link
# gets the same flags as the compile.  -malign-data=abi: static data
# aligned only as its type needs, not to 32 bytes as for a cache line;
# the start-up clears that fill in .bss with the rest.  -fno-ree: a
# byte is loaded as it is and widened after, not loaded widened, which
# takes more bytes in 16-bit code; -fno-tree-loop-ivcanon: a short
# loop stays a loop, not unrolled whole.
set(DOS_CODE_FLAGS
    -m16 -march=i386 -Oz -ffreestanding -fno-pic -fno-stack-protector
    -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-builtin
    -fomit-frame-pointer -mregparm=3 -freg-struct-return
    -mpreferred-stack-boundary=2 -malign-data=abi -ffunction-sections
    -fdata-sections -fno-ree -fno-tree-loop-ivcanon
    --param=min-pagesize=0 -fno-exceptions -fno-rtti -fno-threadsafe-statics
    -std=gnu++17 -Wall -Wextra -Werror)
set(DOS_INCLUDES
    -nostdinc -isystem ${DOS_GCC_INCLUDE} -I${CMAKE_CURRENT_LIST_DIR}/include)

# The runtime every DOS program links: start-up, C library, glove box.
# Each routine has a section of its own, so a program carries only
# those it calls.  printf comes apart, in one of two forms: DOS_PRINTF
# for texts of any length, DOS_PRINTF_SHORT, smaller and quicker, for
# a program whose every text fits its buffer.
set(DOS_RUNTIME
    ${CMAKE_CURRENT_LIST_DIR}/crt0.S ${CMAKE_CURRENT_LIST_DIR}/string.S
    ${CMAKE_CURRENT_LIST_DIR}/int21.S ${CMAKE_CURRENT_LIST_DIR}/far.S
    ${CMAKE_CURRENT_LIST_DIR}/keep.S)
set(DOS_PRINTF ${CMAKE_CURRENT_LIST_DIR}/printf.S)
set(DOS_PRINTF_SHORT ${CMAKE_CURRENT_LIST_DIR}/printf_short.S)
set(DOS_LINK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/link.ld)

# dos_objects(OUT_VAR dir flags sources...): one object per source in
# dir, under its path from the project's top.
function(dos_objects out dir flags)
  set(objects)
  foreach(src ${ARGN})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    set(obj ${dir}/${rel}.o)
    get_filename_component(obj_dir ${obj} DIRECTORY)
    add_custom_command(
      OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${obj_dir}
      COMMAND ${CMAKE_CXX_COMPILER} ${flags} ${DOS_INCLUDES}
              -MD -MF ${obj}.d -c ${src} -o ${obj}
      DEPENDS ${src}
      DEPFILE ${obj}.d
      COMMAND_EXPAND_LISTS
      COMMENT "DOS object ${rel}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  set(${out} ${objects} PARENT_SCOPE)
endfunction()

# dos_program(NAME ENTRY entry [LINK_SCRIPT file] [LTO] SOURCES ...
#             [RESIDENT ...]) makes ${DOS_DIR}/NAME.COM, NAME.ELF and
# NAME.MAP; the start-up code calls entry(argc, argv).  The objects of
# the RESIDENT sources lie in a folder named resident, where a link
# script can pick them as a whole.
function(dos_program name)
  cmake_parse_arguments(P "LTO" "ENTRY;LINK_SCRIPT" "SOURCES;RESIDENT"
                        ${ARGN})
  if(NOT P_LINK_SCRIPT)
    set(P_LINK_SCRIPT ${DOS_LINK_SCRIPT})
  endif()
  set(flags ${DOS_CODE_FLAGS})
  # With LTO the program's code comes out in one section, with no
  # routine set apart as rarely run, so that a jump from one to another
  # can be short.
  if(P_LTO)
    list(APPEND flags -flto -fno-function-sections -fno-reorder-functions)
  endif()
  set(obj_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}.obj)
  dos_objects(resident ${obj_dir}/resident "${flags}" ${P_RESIDENT})
  dos_objects(transient ${obj_dir}/program "${flags}" ${P_SOURCES})
  set(elf ${DOS_DIR}/${name}.ELF)
  set(com ${DOS_DIR}/${name}.COM)
  add_custom_command(
    OUTPUT ${com} ${elf}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DOS_DIR}
    COMMAND ${CMAKE_CXX_COMPILER} ${flags} -nostdlib -static
            -Wl,-m,elf_i386,--gc-sections,--build-id=none,--no-warn-rwx-segments
            -Wl,--defsym,dos_main=${P_ENTRY}
            -Wl,-T,${P_LINK_SCRIPT},-Map,${DOS_DIR}/${name}.MAP
            -o ${elf} ${resident} ${transient}
    COMMAND ${CMAKE_OBJCOPY} -O binary ${elf} ${com}
    DEPENDS ${resident} ${transient} ${P_LINK_SCRIPT}
    COMMAND_EXPAND_LISTS
    COMMENT "Linking ${name}.COM"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${com})
endfunction()
