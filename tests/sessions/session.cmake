# The steps the session scripts share. session(input ARGS...) runs PROGRAM with SESSION_ARGS
# (set by the script) and ARGS, the input text on its standard input, in WORKDIR; a failure
# or anything on standard error ends the test, and the output lands in the variable out.
# expect(text what) ends the test when out does not hold text.
function(session input)
  file(WRITE ${WORKDIR}/input.do "${input}")
  execute_process(COMMAND ${PROGRAM} ${SESSION_ARGS} ${ARGN}
                  INPUT_FILE ${WORKDIR}/input.do
                  WORKING_DIRECTORY ${WORKDIR}
                  OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT e STREQUAL "")
    get_filename_component(name ${PROGRAM} NAME)
    message(FATAL_ERROR "${name} ${SESSION_ARGS} ${ARGN} failed (${status}): ${e}\n${o}")
  endif()
  set(out "${o}" PARENT_SCOPE)
endfunction()

function(expect text what)
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: \"${text}\" not in the output:\n${out}")
  endif()
endfunction()
