# SPDX-License-Identifier: MIT
# Writes OUT, a line with the release's date (YYYY-MM-DD, in UTC), and
# touches it only when the date changes, so that what depends on it is
# made again only then. The date is SOURCE_DATE_EPOCH's when set, else
# that of SOURCE's HEAD commit, else that of the SOURCE_DATE_EPOCH file
# a source release carries: the date mkdist.py gives the release.
#
#     cmake -DSOURCE=DIR -DOUT=FILE -P source_date.cmake
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "" AND EXISTS ${SOURCE}/.git)
  execute_process(COMMAND git -C ${SOURCE} log -1 --format=%ct HEAD
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(epoch "")
  endif()
endif()
if(epoch STREQUAL "" AND EXISTS ${SOURCE}/SOURCE_DATE_EPOCH)
  file(STRINGS ${SOURCE}/SOURCE_DATE_EPOCH epoch LIMIT_COUNT 1)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no date for the release: ${SOURCE} is neither a git "
                      "checkout nor a source release, and SOURCE_DATE_EPOCH "
                      "is not set")
endif()
# string(TIMESTAMP) reads SOURCE_DATE_EPOCH for the time it formats.
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
string(TIMESTAMP date "%Y-%m-%d" UTC)
set(line "${date}\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT "${old}" STREQUAL "${line}")
  file(WRITE ${OUT} "${line}")
endif()
