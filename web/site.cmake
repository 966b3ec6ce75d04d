# SPDX-License-Identifier: MIT
# Makes the site: WEB_DIR holds exactly the page (PAGE), the DOS
# programs (PROGRAMS), LICENSE (PELTRAX's licence) as LICENSE.txt,
# NOTICE.txt made from NOTICE (with PELTRAX's VERSION, the date in
# CHANGE_DATE_FILE and the npm package in EMULATORS_PACKAGE named) and
# THIRD_PARTY after it, and in WEB_DIR/emulators the
# package's LICENSE as LICENSE.txt and its EMULATOR_FILES of
# EMULATORS_DIR, wdosbox-x.js with GUARD in front (by UNWINDS, run with
# PYTHON).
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
file(STRINGS ${CHANGE_DATE_FILE} CHANGE_DATE LIMIT_COUNT 1)

# WEB_DIR itself stays: this script runs in it.
file(GLOB old ${WEB_DIR}/*)
if(old)
  file(REMOVE_RECURSE ${old})
endif()
file(MAKE_DIRECTORY ${WEB_DIR}/emulators)
file(COPY ${PAGE} ${PROGRAMS} DESTINATION ${WEB_DIR})
configure_file(${LICENSE} ${WEB_DIR}/LICENSE.txt COPYONLY)
configure_file(${NOTICE} ${WEB_DIR}/NOTICE.txt @ONLY)
file(READ ${THIRD_PARTY} third_party)
file(APPEND ${WEB_DIR}/NOTICE.txt "\n\n${third_party}")
configure_file(${EMULATORS_PACKAGE}/LICENSE ${WEB_DIR}/emulators/LICENSE.txt
               COPYONLY)
foreach(f IN LISTS EMULATOR_FILES)
  if(NOT f STREQUAL "wdosbox-x.js")
    file(COPY ${EMULATORS_DIR}/${f} DESTINATION ${WEB_DIR}/emulators)
  endif()
endforeach()
execute_process(
  COMMAND ${PYTHON} ${UNWINDS} ${EMULATORS_DIR}/wdosbox-x.wasm
          ${EMULATORS_DIR}/wdosbox-x.js ${GUARD} ${WEB_DIR}/emulators/wdosbox-x.js
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not make ${WEB_DIR}/emulators/wdosbox-x.js")
endif()
