# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
# The DOS programs: sources built with GNU g++ as 16-bit real-mode code
# and linked by GNU ld into flat .COM images.
#
# The compile and link commands are written out here, not left to
# CMake's rules for the host, so that no flag of the host build (its
# build type, CXXFLAGS, CFLAGS, LDFLAGS, a distribution's hardening
# options) reaches a DOS image: the same sources give the same bytes.
#
# They need GNU g++ 12 or later for x86 (-m16, -Oz), PELTRAX_DOS_CXX,
# which the host build need not be: by default the host compiler when
# it is GNU g++ 12 or later, else g++ from the PATH.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
  set(dos_cxx ${CMAKE_CXX_COMPILER})
else()
  set(dos_cxx g++)
endif()
set(PELTRAX_DOS_CXX ${dos_cxx} CACHE STRING
    "The DOS programs' compiler: GNU g++ 12 or later for x86, a path or a name on the PATH")
# Whether it is one, from the macros it predefines: dos_unfit says why
# not, or is empty.  PELTRAX_DOS=AUTO then leaves the DOS programs out
# with one line, ON stops the configure with one.
execute_process(COMMAND ${PELTRAX_DOS_CXX} -dM -E -x c++ /dev/null
                RESULT_VARIABLE dos_failed OUTPUT_VARIABLE dos_macros ERROR_QUIET)
string(REGEX MATCH "#define __GNUC__ ([0-9]+)" dos_major "${dos_macros}")
set(dos_major ${CMAKE_MATCH_1})
set(dos_unfit)
if(dos_failed OR NOT dos_macros)
  set(dos_unfit "cannot be run")
elseif(NOT dos_major OR dos_macros MATCHES "#define __clang__ ")
  set(dos_unfit "is not GNU g++")
elseif(dos_major LESS 12)
  set(dos_unfit "is g++ ${dos_major}")
elseif(NOT dos_macros MATCHES "#define __(x86_64|i386)__ ")
  set(dos_unfit "is not for x86")
endif()
if(dos_unfit AND PELTRAX_DOS STREQUAL "AUTO")
  message(STATUS "The DOS programs are left out: PELTRAX_DOS_CXX (${PELTRAX_DOS_CXX}) "
                 "${dos_unfit}, and they need GNU g++ 12 or later for x86")
  return()
elseif(dos_unfit)
  # The leading blank keeps the message on one line.
  message(FATAL_ERROR " the DOS programs need GNU g++ 12 or later for x86, and "
                      "PELTRAX_DOS_CXX (${PELTRAX_DOS_CXX}) ${dos_unfit}: set "
                      "PELTRAX_DOS_CXX to one, or configure with -DPELTRAX_DOS=OFF")
endif()
set(PELTRAX_WITH_DOS ON)
# GNU objcopy, of the binutils that the compiler links with, which makes
# the flat image from the link.
find_program(PELTRAX_DOS_OBJCOPY objcopy REQUIRED
             DOC "GNU objcopy, for the DOS programs' images")

execute_process(COMMAND ${PELTRAX_DOS_CXX} -print-file-name=include
                OUTPUT_VARIABLE DOS_GCC_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)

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
    -std=gnu++17 ${PELTRAX_WARNINGS}
    "-DPELTRAX_VERSION=\"${PROJECT_VERSION}\"")
# With LTO the program's code comes out in one section, with no routine
# set apart as rarely run, so that a jump from one to another can be
# short.
set(DOS_LTO_FLAGS -flto -fno-function-sections -fno-reorder-functions)
set(DOS_INCLUDES
    -nostdinc -isystem ${DOS_GCC_INCLUDE} -I${CMAKE_CURRENT_LIST_DIR}/include)
set(DOS_LINK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/link.ld)

# dos_flags(OUT_VAR lto): the code flags, with LTO's when lto is true.
function(dos_flags out lto)
  set(flags ${DOS_CODE_FLAGS})
  if(lto)
    list(APPEND flags ${DOS_LTO_FLAGS})
  endif()
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

# dos_library(NAME [LTO] SOURCES ...): the sources built once as DOS
# objects, in NAME.obj under the calling folder's build folder, for the
# programs that link NAME.  A library built with LTO goes into programs
# linked with it.
function(dos_library name)
  cmake_parse_arguments(L "LTO" "" "SOURCES" ${ARGN})
  dos_flags(flags ${L_LTO})
  set(objects)
  foreach(src IN LISTS L_SOURCES)
    get_filename_component(src ${src} ABSOLUTE)
    get_filename_component(file ${src} NAME)
    set(obj ${CMAKE_CURRENT_BINARY_DIR}/${name}.obj/${file}.o)
    add_custom_command(
      OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${name}.obj
      COMMAND ${PELTRAX_DOS_CXX} ${flags} ${DOS_INCLUDES}
              -MD -MF ${obj}.d -c ${src} -o ${obj}
      DEPENDS ${src}
      DEPFILE ${obj}.d
      COMMAND_EXPAND_LISTS
      COMMENT "DOS object ${name}/${file}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  add_custom_target(${name} DEPENDS ${objects})
  set_target_properties(${name} PROPERTIES DOS_OBJECTS "${objects}")
endfunction()

# dos_program(NAME IMAGE file ENTRY entry [LINK_SCRIPT file] [LTO]
#             LIBRARIES ...) makes the .COM image `file`, with the
# program's link (.ELF) and link map (.MAP) beside it, from the
# objects of the dos_library LIBRARIES, in that order; the start-up
# code calls entry(argc, argv).
function(dos_program name)
  cmake_parse_arguments(P "LTO" "IMAGE;ENTRY;LINK_SCRIPT" "LIBRARIES" ${ARGN})
  if(NOT P_LINK_SCRIPT)
    set(P_LINK_SCRIPT ${DOS_LINK_SCRIPT})
  endif()
  dos_flags(flags ${P_LTO})
  set(objects)
  foreach(lib IN LISTS P_LIBRARIES)
    list(APPEND objects $<TARGET_PROPERTY:${lib},DOS_OBJECTS>)
  endforeach()
  string(REGEX REPLACE "\\.COM$" "" base ${P_IMAGE})
  get_filename_component(dir ${P_IMAGE} DIRECTORY)
  add_custom_command(
    OUTPUT ${P_IMAGE} ${base}.ELF
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${PELTRAX_DOS_CXX} ${flags} -nostdlib -static
            -Wl,-m,elf_i386,--gc-sections,--build-id=none,--no-warn-rwx-segments
            -Wl,--defsym,dos_main=${P_ENTRY}
            -Wl,-T,${P_LINK_SCRIPT},-Map,${base}.MAP
            -o ${base}.ELF ${objects}
    COMMAND ${PELTRAX_DOS_OBJCOPY} -O binary ${base}.ELF ${P_IMAGE}
    DEPENDS ${objects} ${P_LINK_SCRIPT}
    COMMAND_EXPAND_LISTS
    COMMENT "Linking ${name}.COM"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${P_IMAGE})
  add_dependencies(${name} ${P_LIBRARIES})
endfunction()
