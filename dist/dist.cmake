# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
# The release in build/dist: the DOS package, the floppy image and the
# browser page's zip (when the page is built), made from the built
# programs and build/web by mkdist.py. Not part of ALL; it runs whenever
# asked, as it also takes the git HEAD of the source tree (or, in an
# unpacked source release, its MANIFEST), and refuses uncommitted
# changes unless PELTRAX_DIST_DIRTY=1 is set.
set(dist_site)
if(TARGET web)
  set(dist_site --web ${CMAKE_BINARY_DIR}/web)
endif()
add_custom_target(dist
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/mkdist.py
          --source ${PROJECT_SOURCE_DIR} --version ${PROJECT_VERSION}
          --out ${CMAKE_BINARY_DIR}/dist ${dist_site} ${PELTRAX_COM} ${NWSIM_COM}
  COMMENT "Making the release in ${CMAKE_BINARY_DIR}/dist"
  VERBATIM)
add_dependencies(dist PELTRAX)
foreach(t NWSIM web)
  if(TARGET ${t})
    add_dependencies(dist ${t})
  endif()
endforeach()
