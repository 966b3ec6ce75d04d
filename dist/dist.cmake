# The DOS release in build/dist: the package zip and the floppy image,
# made from the built programs by mkdist.py. Not part of ALL; it runs
# whenever asked, as it also takes the git HEAD of the source tree.
set(DIST_PROGRAMS ${CMAKE_BINARY_DIR}/dos/PELTRAX.COM
                  ${CMAKE_BINARY_DIR}/dos/NWSIM.COM)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_target(dist
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/mkdist.py
          --source ${PROJECT_SOURCE_DIR} --out ${CMAKE_BINARY_DIR}/dist
          ${DIST_PROGRAMS}
  COMMENT "Making the DOS release in ${CMAKE_BINARY_DIR}/dist"
  VERBATIM)
add_dependencies(dist PELTRAX)
if(TARGET NWSIM)
  add_dependencies(dist NWSIM)
endif()
