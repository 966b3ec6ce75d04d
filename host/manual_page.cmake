# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
# Writes the manual page OUT from IN, with VERSION, the release's date
# (from MKDIST, run by PYTHON, for the source tree SOURCE) and FILES in
# place of @VERSION@, @DATE@ and @FILES@.  FILES, the section that
# names the DOS programs and their manuals where DATADIR and DOCDIR
# have them, is there when DOS is true, as they are installed only
# then; it ends with a line end, as it stands at the start of the line
# of the next section.  A page that holds those bytes already is left
# as it is.
execute_process(COMMAND ${PYTHON} ${MKDIST} date --source ${SOURCE}
                OUTPUT_VARIABLE DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(FILES)
if(DOS)
  string(JOIN "\n" FILES
    ".SH FILES"
    ".TP"
    ".I ${DATADIR}/PELTRAX.COM"
    "The DOS program, for a DOS machine or an emulator."
    ".TP"
    ".I ${DATADIR}/NWSIM.COM"
    "NWSIM, the resident simulated shell, to try it there."
    ".TP"
    ".I ${DOCDIR}/PELTRAX.TXT"
    ".TQ"
    ".I ${DOCDIR}/NWSIM.TXT"
    "The manuals of PELTRAX.COM and NWSIM.COM, with every message."
    "")
endif()
file(READ ${IN} page)
file(CONFIGURE OUTPUT ${OUT} CONTENT "${page}" @ONLY)
