# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
# Writes the manual page OUT from IN, with VERSION, the release's date
# (from MKDIST, run by PYTHON, for the source tree SOURCE), DATADIR and
# DOCDIR in place of @VERSION@, @DATE@, @DATADIR@ and @DOCDIR@.  Lines
# that start with @DOS@ name the DOS programs: kept when DATADIR is
# given, as they are installed, left out when not.  A page that holds
# those bytes already is left as it is.
execute_process(COMMAND ${PYTHON} ${MKDIST} --source ${SOURCE} --version ${VERSION} --date
                OUTPUT_VARIABLE DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
file(READ ${IN} page)
if(DATADIR)
  string(REPLACE "\n@DOS@" "\n" page "${page}")
else()
  string(REGEX REPLACE "\n@DOS@[^\n]*" "" page "${page}")
endif()
file(CONFIGURE OUTPUT ${OUT} CONTENT "${page}" @ONLY)
