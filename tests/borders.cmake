# borders_check(WHAT TABLES LOG...): the tables of the logs (tests/borders.py): every border in
# its column, whatever letters the cells hold, no letter cut inside, and at least TABLES tables
# in all; a failure is a message(FATAL_ERROR) naming WHAT. PYTHON names the interpreter
# (python3 otherwise).
function(borders_check what tables)
  set(python ${PYTHON})
  if(NOT python)
    find_program(python python3 REQUIRED)
  endif()
  foreach(log ${ARGN})
    if(NOT EXISTS ${log})
      message(FATAL_ERROR "${what}: no ${log}")
    endif()
  endforeach()
  execute_process(COMMAND ${python} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/borders.py ${ARGN} --tables ${tables}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}:\n${said}")
  endif()
endfunction()
