# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
# The release in build/dist: the DOS package PELTRAX.ZIP and the floppy
# image (the package target), made from the built programs, the
# documentation and SOURCES.ZIP, which the browser page offers as they
# are; and the dist target, which checks the source tree and adds the
# page's zip (when the page is built). Neither is part of ALL, so that a
# build without the page needs no mtools; the page pulls in the package.
# dist runs whenever asked, and refuses a git checkout with uncommitted
# changes unless PELTRAX_DIST_DIRTY=1 is set. mkdist.py does each step.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(mkdist ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/mkdist.py
           --source ${PROJECT_SOURCE_DIR} --version ${PROJECT_VERSION})

# PELTRAX's source, the release's SOURCES.ZIP: made from HEAD (or an
# unpacked source release) at every build, and rewritten only when its
# bytes change.
set(DIST_SOURCES ${CMAKE_BINARY_DIR}/dist-build/SOURCES.ZIP)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/dist-build)
add_custom_target(sources
  COMMAND ${mkdist} --sources-only ${DIST_SOURCES}
  BYPRODUCTS ${DIST_SOURCES}
  COMMENT "Making PELTRAX's source archive"
  VERBATIM)

set(DIST_PACKAGE ${DIST_DIR}/PELTRAX.ZIP)
set(DIST_IMAGE ${DIST_DIR}/peltrax.img)
file(GLOB dist_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/*.TXT)
set(dist_programs ${PELTRAX_COM} ${NWSIM_COM})
add_custom_command(OUTPUT ${DIST_PACKAGE} ${DIST_IMAGE}
  COMMAND ${mkdist} --out ${DIST_DIR} --package ${DIST_SOURCES} ${dist_programs}
  DEPENDS ${dist_programs} ${DIST_SOURCES} ${dist_docs} ${PROJECT_SOURCE_DIR}/LICENSE
          ${CMAKE_CURRENT_LIST_DIR}/README.TXT ${CMAKE_CURRENT_LIST_DIR}/PELTRAX.LSM
          ${CMAKE_CURRENT_LIST_DIR}/mkdist.py
  COMMENT "Making PELTRAX.ZIP and the floppy image in ${DIST_DIR}"
  VERBATIM)
add_custom_target(package DEPENDS ${DIST_PACKAGE} ${DIST_IMAGE})
add_dependencies(package sources PELTRAX NWSIM)

set(dist_site)
if(PELTRAX_WEB)
  set(dist_site --web ${CMAKE_BINARY_DIR}/web)
endif()
add_custom_target(dist
  COMMAND ${mkdist} --out ${DIST_DIR} --made ${dist_site}
  COMMENT "Making the release in ${DIST_DIR}"
  VERBATIM)
add_dependencies(dist package)
if(PELTRAX_WEB)
  add_dependencies(dist web)
endif()
