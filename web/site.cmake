# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
# Makes the site: WEB_DIR holds exactly the page (PAGE), the DOS
# programs (PROGRAMS), PELTRAX's source (SOURCES, its SOURCES.ZIP),
# LICENSE (PELTRAX's licence) as LICENSE.txt,
# NOTICE.txt made from NOTICE (with PELTRAX's VERSION and the npm
# package in EMULATORS_PACKAGE named) and THIRD_PARTY after it, and in
# WEB_DIR/emulators the package's LICENSE as LICENSE.txt and its
# EMULATOR_FILES of EMULATORS_DIR, unchanged; then files.js and sw.js, made from WORKER by
# FILES (see files.py, run with PYTHON), and beside every file worth
# compressing its copies made by BROTLI (.br) and GZIP (.gz).
list(TRANSFORM EMULATOR_FILES PREPEND ${EMULATORS_DIR}/ OUTPUT_VARIABLE needed)
foreach(f IN LISTS needed ITEMS ${EMULATORS_PACKAGE}/package.json
                                 ${EMULATORS_PACKAGE}/LICENSE)
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "${f} is missing: the npm package emulators is not "
                        "installed (run scripts/deps)")
  endif()
endforeach()

file(READ ${EMULATORS_PACKAGE}/package.json package)
foreach(field name version license author)
  string(TOUPPER ${field} upper)
  string(JSON EMULATORS_${upper} GET "${package}" ${field})
endforeach()
string(JSON EMULATORS_REPOSITORY GET "${package}" repository url)
string(REGEX REPLACE "^git\\+|\\.git$" "" EMULATORS_REPOSITORY
       "${EMULATORS_REPOSITORY}")
set(EMULATORS_PIN ${EMULATORS_NAME}@${EMULATORS_VERSION})

# WEB_DIR itself stays: this script runs in it.
file(GLOB old ${WEB_DIR}/*)
if(old)
  file(REMOVE_RECURSE ${old})
endif()
file(MAKE_DIRECTORY ${WEB_DIR}/emulators)
file(COPY ${PAGE} ${PROGRAMS} ${SOURCES} DESTINATION ${WEB_DIR})
configure_file(${LICENSE} ${WEB_DIR}/LICENSE.txt COPYONLY)
configure_file(${NOTICE} ${WEB_DIR}/NOTICE.txt @ONLY)
file(READ ${THIRD_PARTY} third_party)
file(APPEND ${WEB_DIR}/NOTICE.txt "\n\n${third_party}")
configure_file(${EMULATORS_PACKAGE}/LICENSE ${WEB_DIR}/emulators/LICENSE.txt
               COPYONLY)
file(COPY ${needed} DESTINATION ${WEB_DIR}/emulators)
execute_process(COMMAND ${PYTHON} ${FILES} ${WEB_DIR} ${WORKER}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not make ${WEB_DIR}/files.js and sw.js")
endif()

# The copies a server sends to a browser that accepts them: the page,
# its scripts and texts and the wasm, which all shrink to a third or
# less. Neither compressor stores a name or a time (gzip -n), so the
# bytes are the same on every build.
file(GLOB_RECURSE compressible LIST_DIRECTORIES false
     ${WEB_DIR}/*.html ${WEB_DIR}/*.js ${WEB_DIR}/*.wasm ${WEB_DIR}/*.conf
     ${WEB_DIR}/*.txt)
foreach(f IN LISTS compressible)
  execute_process(COMMAND ${BROTLI} -q 11 -c ${f} OUTPUT_FILE ${f}.br
                  RESULT_VARIABLE failed_br)
  execute_process(COMMAND ${GZIP} -9 -n -c ${f} OUTPUT_FILE ${f}.gz
                  RESULT_VARIABLE failed_gz)
  if(failed_br OR failed_gz)
    message(FATAL_ERROR "could not compress ${f}")
  endif()
endforeach()
