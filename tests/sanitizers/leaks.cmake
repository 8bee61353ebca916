# The leak check's defaults are built into the sanitized programs: with nothing in the
# environment naming a suppressions file, a block that a toolkit library keeps is left out of
# the report, and a block of the program's own still fails the run. Run with PROGRAM, the
# program of tests/sanitizers/leaks.cpp.
unset(ENV{LSAN_OPTIONS})
set(ENV{ASAN_OPTIONS} detect_leaks=1)
foreach(case toolkit own)
  execute_process(COMMAND ${PROGRAM} ${case} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  string(FIND "${err}" "LeakSanitizer: detected memory leaks" reported)
  if(case STREQUAL "toolkit" AND (NOT status EQUAL 0 OR NOT reported EQUAL -1))
    message(FATAL_ERROR "the toolkit's block: status ${status}, expected 0 and no report:\n${err}")
  endif()
  if(case STREQUAL "own" AND (status EQUAL 0 OR reported EQUAL -1))
    message(FATAL_ERROR "the program's own block: status ${status}, expected a failure and a report:\n${err}")
  endif()
endforeach()
