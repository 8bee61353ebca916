# golden_compare(EXPECTED ACTUAL [TYPED] [FAILING] [SOURCES path...]): the output in the file
# ACTUAL against the golden file EXPECTED (NAME.out) by tests/golden.py, which leaves the echoes
# of the comments of the do-files among SOURCES (files, or folders holding them) out of the
# comparison unless NAME.comments is beside NAME.out; TYPED when the do-file was typed on
# standard input. With DORIR_WRITE_OUT=1 in the environment it writes EXPECTED from ACTUAL
# instead, unless ACTUAL records a failure that EXPECTED does not (a failed assertion, or a
# return code the test does not expect; FAILING when the test expects the run to fail, by a
# nonzero NAME.status, so that the failure it ends with is expected): then it writes nothing.
# Checks that test nothing fail it in both forms, whatever EXPECTED holds: in ACTUAL, an
# assertion that failed ("assertion is false") or that examined no observation ("(null
# assertion)"), a line that a check of a do-file among SOURCES printed at the error level, and
# a run that stopped before that do-file's last line (not with FAILING); in the do-files among
# SOURCES, an assert run quietly and a silent capture whose return code no later line reads.
# A line marked "// message under test", "// any rc" or "// ends the run" is meant so.
# A difference, or a refusal to write, is a message(FATAL_ERROR). PYTHON names the interpreter
# (python3 otherwise).
#
# golden_refusals(EXPECTED ACTUAL [FAILING] [SOURCES path...]): with DORIR_WRITE_OUT=1, a message(FATAL_ERROR) when
# golden_compare would refuse to write EXPECTED; nothing is written. A runner that writes several
# golden files calls it for each of them before it writes any, so that a refusal leaves all
# as they were.
function(golden_python out)
  set(python ${PYTHON})
  if(NOT python)
    find_program(python python3 REQUIRED)
  endif()
  set(${out} ${python} PARENT_SCOPE)
endfunction()

function(golden_compare expected actual)
  cmake_parse_arguments(G "TYPED;FAILING" "" "SOURCES" ${ARGN})
  golden_python(python)
  set(cmd ${python} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/golden.py ${expected} ${actual})
  if(G_TYPED)
    list(APPEND cmd --typed)
  endif()
  if(G_FAILING)
    list(APPEND cmd --failing)
  endif()
  foreach(s ${G_SOURCES})
    list(APPEND cmd --source ${s})
  endforeach()
  execute_process(COMMAND ${cmd} RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
  string(STRIP "${said}" said)
  if(NOT said STREQUAL "")
    message("${said}")
  endif()
  if(rc EQUAL 2)
    message(FATAL_ERROR "nothing written: ${expected}")
  elseif(NOT rc EQUAL 0)
    message(FATAL_ERROR "the output does not match ${expected}")
  endif()
endfunction()

function(golden_refusals expected actual)
  cmake_parse_arguments(G "FAILING" "" "SOURCES" ${ARGN})
  golden_python(python)
  set(cmd ${python} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/golden.py ${expected} ${actual} --refusals)
  if(G_FAILING)
    list(APPEND cmd --failing)
  endif()
  foreach(s ${G_SOURCES})
    list(APPEND cmd --source ${s})
  endforeach()
  execute_process(COMMAND ${cmd} RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
  string(STRIP "${said}" said)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${said}\nnothing written: ${expected} and the other golden files of this test")
  endif()
endfunction()
