# What a session script looks for in the output of a run (the variable out): expect fails when
# the text is not in it, refuse when it is. Lines the log wraps at its width ("> " beginning the
# rest) are joined first for expect.
function(expect text what)
  string(REPLACE "\n> " "" joined "${out}")
  string(FIND "${joined}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: \"${text}\" not in:\n${out}")
  endif()
endfunction()
function(refuse text what)
  string(FIND "${out}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${what}: \"${text}\" in:\n${out}")
  endif()
endfunction()
