# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
# The release, in three steps of dist/mkdist.py, none of them part of
# ALL, so that a build without the page needs no mtools (the page pulls
# in the package, which it offers):
#   sources: SOURCES.ZIP and peltrax-VERSION.tar.gz, the source release,
#     in build/dist-build, made from HEAD (or an unpacked source release)
#     whenever asked, rewritten only when their bytes change;
#   package: PELTRAX.ZIP and the floppy image in build/dist, from the
#     built programs, the documentation and SOURCES.ZIP;
#   dist: checks the tree (it refuses a git checkout with uncommitted
#     changes unless PELTRAX_DIST_DIRTY=1 is set) and completes the
#     release in build/dist: the tarball, and the page's zip when the
#     page is built.
# A tree that is neither a git checkout nor a source release (a git
# archive tree) has nothing that lists its files, and so no release.
if(NOT EXISTS ${PROJECT_SOURCE_DIR}/.git AND NOT EXISTS ${PROJECT_SOURCE_DIR}/MANIFEST)
  message(STATUS "The release and the browser page, which offers it, are left out: "
                 "this tree is neither a git checkout nor a source release, and "
                 "nothing lists its files")
  return()
endif()
set(DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(mkdist ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/mkdist.py)
set(release --source ${PROJECT_SOURCE_DIR} --version ${PROJECT_VERSION})

set(DIST_SOURCES ${CMAKE_BINARY_DIR}/dist-build/SOURCES.ZIP)
add_custom_target(sources
  COMMAND ${mkdist} sources ${release} --out ${CMAKE_BINARY_DIR}/dist-build
  BYPRODUCTS ${DIST_SOURCES}
             ${CMAKE_BINARY_DIR}/dist-build/peltrax-${PROJECT_VERSION}.tar.gz
  COMMENT "Making PELTRAX's source release"
  VERBATIM)

set(DIST_PACKAGE ${DIST_DIR}/PELTRAX.ZIP)
set(DIST_IMAGE ${DIST_DIR}/peltrax.img)
file(GLOB dist_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/*.TXT)
set(dist_programs ${PELTRAX_COM} ${NWSIM_COM})
add_custom_command(OUTPUT ${DIST_PACKAGE} ${DIST_IMAGE}
  COMMAND ${mkdist} package ${release} --out ${DIST_DIR} --sources ${DIST_SOURCES}
          ${dist_programs}
  DEPENDS ${dist_programs} ${DIST_SOURCES} ${dist_docs} ${PROJECT_SOURCE_DIR}/LICENSE
          ${CMAKE_CURRENT_LIST_DIR}/README.TXT ${CMAKE_CURRENT_LIST_DIR}/PELTRAX.LSM
          ${CMAKE_CURRENT_LIST_DIR}/mkdist.py
  COMMENT "Making PELTRAX.ZIP and the floppy image in ${DIST_DIR}"
  VERBATIM)
add_custom_target(package DEPENDS ${DIST_PACKAGE} ${DIST_IMAGE})
add_dependencies(package sources PELTRAX NWSIM)

# With the page, which web/ (configured after this) builds when it
# can, and makes dist depend on, the page's zip too.
add_custom_target(dist
  COMMAND ${mkdist} release ${release} --out ${DIST_DIR}
          "$<$<TARGET_EXISTS:web>:--web;${CMAKE_BINARY_DIR}/web>"
  COMMAND_EXPAND_LISTS
  COMMENT "Making the release in ${DIST_DIR}"
  VERBATIM)
add_dependencies(dist package)
