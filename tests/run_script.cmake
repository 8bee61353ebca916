# Runs one script test: feeds NAME.do to dorir-wx on standard input in a fresh working
# directory and compares what it printed with NAME.out. A non-zero exit status, anything on
# standard error, or output that differs fails the test.
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
set(expected_file ${dir}/${name}.out)

file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home)
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TERM} dumb)
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})

execute_process(COMMAND ${PROGRAM} -q
                INPUT_FILE ${SCRIPT}
                WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err
                RESULT_VARIABLE status)

file(WRITE ${WORKDIR}/actual.out "${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dorir-wx exited with status ${status}\n${err}\n--- output ---\n${out}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "dorir-wx wrote to standard error:\n${err}")
endif()
if(NOT EXISTS ${expected_file})
  message(FATAL_ERROR "no expected output ${expected_file}; the output was:\n${out}")
endif()
file(READ ${expected_file} expected)
if(NOT out STREQUAL expected)
  execute_process(COMMAND diff -u ${expected_file} ${WORKDIR}/actual.out OUTPUT_VARIABLE d)
  message(FATAL_ERROR "output differs from ${name}.out:\n${d}")
endif()
