# The PostScript of pslatin1.do: each piece's letters written in ISO 8859-1 (octal escapes of
# single bytes, never the two bytes of UTF-8), an underline as long as the letters printed,
# and Ghostscript's text of the page holding the letters themselves.

include(${CMAKE_CURRENT_LIST_DIR}/../../holds.cmake)

file(READ "${WORKDIR}/u.ps" ps)
must_hold("u.ps" "${ps}" "(caf\\351 \\(x\\)) show" "(\\351t\\351 and \\342ge) show" "(na\\357ve ?mega ? 1) show"
          "(d\\351j\\340) show bs bs bs bs clear" "(M\\374ller \\351 [?]) show")
# Under the mac charset the letters of {c} directives are those of Mac OS Roman, a byte that
# is no UTF-8 still its Latin-1 letter.
file(READ "${WORKDIR}/umac.ps" mac)
must_hold("umac.ps" "${mac}" "(caf\\351 \\(x\\)) show" "(\\351t\\351 and \\342ge) show" "(M\\374ller \\351 [?]) show")
if(ps MATCHES "\\\\303")
  message(FATAL_ERROR "u.ps: UTF-8 bytes written for the fonts' ISO 8859-1:\n${ps}")
endif()
# Ghostscript is among the packages the tests need (scripts/deps.sh): without it the text
# printed is not read back, and the test says so.
find_program(GS gs)
if(NOT GS)
  message(FATAL_ERROR "u.ps: Ghostscript (gs) is not installed; scripts/deps.sh installs it")
endif()
execute_process(COMMAND "${GS}" -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- "${WORKDIR}/u.ps"
                OUTPUT_VARIABLE text ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "u.ps: gs failed (${rc}): ${err}")
endif()
must_hold("the text Ghostscript read from u.ps" "${text}" "café (x)" "été and âge" "naïve ?mega ? 1" "déjà vu"
          "Müller é [?]")
if(text MATCHES "Ã")
  message(FATAL_ERROR "u.ps: Ghostscript read UTF-8 bytes as letters:\n${text}")
endif()
