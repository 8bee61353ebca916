# golden_compare(EXPECTED ACTUAL [TYPED] [SOURCES path...]): the output in the file ACTUAL
# against the golden file EXPECTED (NAME.out) by tests/golden.py, which leaves the echoes of the
# comments of the do-files among SOURCES (files, or folders holding them) out of the comparison
# unless NAME.comments is beside NAME.out; TYPED when the do-file was typed on standard input.
# With DORIR_WRITE_OUT=1 in the environment it writes EXPECTED from ACTUAL instead. A
# difference is a message(FATAL_ERROR). PYTHON names the interpreter (python3 otherwise).
function(golden_compare expected actual)
  cmake_parse_arguments(G "TYPED" "" "SOURCES" ${ARGN})
  set(python ${PYTHON})
  if(NOT python)
    find_program(python python3 REQUIRED)
  endif()
  set(cmd ${python} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/golden.py ${expected} ${actual})
  if(G_TYPED)
    list(APPEND cmd --typed)
  endif()
  foreach(s ${G_SOURCES})
    list(APPEND cmd --source ${s})
  endforeach()
  execute_process(COMMAND ${cmd} RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
  string(STRIP "${said}" said)
  if(NOT said STREQUAL "")
    message("${said}")
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the output does not match ${expected}")
  endif()
endfunction()
