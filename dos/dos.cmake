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
    -std=gnu++17 -Wall -Wextra -Werror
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
      COMMAND ${CMAKE_CXX_COMPILER} ${flags} ${DOS_INCLUDES}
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
    COMMAND ${CMAKE_CXX_COMPILER} ${flags} -nostdlib -static
            -Wl,-m,elf_i386,--gc-sections,--build-id=none,--no-warn-rwx-segments
            -Wl,--defsym,dos_main=${P_ENTRY}
            -Wl,-T,${P_LINK_SCRIPT},-Map,${base}.MAP
            -o ${base}.ELF ${objects}
    COMMAND ${CMAKE_OBJCOPY} -O binary ${base}.ELF ${P_IMAGE}
    DEPENDS ${objects} ${P_LINK_SCRIPT}
    COMMAND_EXPAND_LISTS
    COMMENT "Linking ${name}.COM"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${P_IMAGE})
  add_dependencies(${name} ${P_LIBRARIES})
endfunction()
