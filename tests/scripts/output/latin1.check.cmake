# The zazi log that latin1.do wrote keeps the do-file's bytes: the Latin-1 letter e9 as it came,
# not the two bytes of UTF-8 that the text log shows it with.
file(READ ${WORKDIR}/accents.zazi zazi HEX)
string(FIND "${zazi}" "636166e920696e2061207a617a69206c6f67" at)
if(at LESS 0)
  message(FATAL_ERROR "accents.zazi does not hold the bytes of \"caf\\xe9 in a zazi log\": ${zazi}")
endif()
string(FIND "${zazi}" "c3a9" utf8)
if(NOT utf8 LESS 0)
  message(FATAL_ERROR "accents.zazi holds UTF-8 for the Latin-1 letter: ${zazi}")
endif()
