# Makes the site: WEB_DIR holds exactly the page (PAGE), the DOS
# programs (PROGRAMS) and EMULATOR_FILES of EMULATORS_DIR in
# WEB_DIR/emulators, wdosbox-x.js with GUARD in front (by UNWINDS, run
# with PYTHON); WEB_ZIP is the same files, with index.html at the top of
# the zip, as a static host takes them.
foreach(f IN LISTS EMULATOR_FILES)
  if(NOT EXISTS ${EMULATORS_DIR}/${f})
    message(FATAL_ERROR "${EMULATORS_DIR}/${f} is missing: the npm package "
                        "emulators is not installed (run scripts/deps)")
  endif()
endforeach()

# WEB_DIR itself stays: this script runs in it.
file(GLOB old ${WEB_DIR}/*)
if(old)
  file(REMOVE_RECURSE ${old})
endif()
file(MAKE_DIRECTORY ${WEB_DIR}/emulators)
file(COPY ${PAGE} ${PROGRAMS} DESTINATION ${WEB_DIR})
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

file(GLOB_RECURSE files RELATIVE ${WEB_DIR} ${WEB_DIR}/*)
list(SORT files)
get_filename_component(zip_dir ${WEB_ZIP} DIRECTORY)
file(MAKE_DIRECTORY ${zip_dir})
# Written under another name and renamed, so a zip there is whole.
# The paths are relative to WEB_DIR, where this script runs.
file(ARCHIVE_CREATE OUTPUT ${WEB_ZIP}.part PATHS ${files} FORMAT zip)
file(RENAME ${WEB_ZIP}.part ${WEB_ZIP})
