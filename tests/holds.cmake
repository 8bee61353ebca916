# Text checks for NAME.check.cmake: must_hold(WHAT TEXT WANT...) fails unless TEXT holds each
# WANT, WHAT naming where they were looked for (a file's contents, the text a tool read back
# from it).
function(must_hold what text)
  foreach(want ${ARGN})
    string(FIND "${text}" "${want}" at)
    if(at LESS 0)
      message(FATAL_ERROR "\"${want}\" is not in ${what}:\n${text}")
    endif()
  endforeach()
endfunction()
