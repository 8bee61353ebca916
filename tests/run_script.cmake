# Runs one script test: NAME.do runs as a do-file in batch mode in a fresh working directory,
#   dorir-wx -q -b do NAME.do, nostop
# (nostop, so that every line runs and its outcome shows in the log), and the log NAME.log
# that batch mode writes there is compared with NAME.out. Optional files beside NAME.do:
#   NAME.args    the whole argument list instead of the one above
#   NAME.status  the expected exit status (default: 0)
#   NAME.err     the expected standard error (default: nothing)
#   NAME.files/  files copied into the working directory first (ado-files, nested do-files)
#   NAME.prep.cmake  a script run next, with WORKDIR set, that makes what the repository should
#                not hold: very long inputs, symbolic links, FIFOs
#   NAME.check.cmake a script run after the comparison, with WORKDIR set, that checks the files
#                the run left (a failure is a message(FATAL_ERROR))
#   NAME.fsize   a file-size limit in bytes (a multiple of 512) for the run: the program runs
#                under the shell's ulimit -f, so that a write beyond it fails as on a full disk
#                (the log the run writes must stay below it)
#   NAME.comments    the echoes of comments are compared too (the file says why): tests whose
#                subject is how comments are read or shown, and those whose output lists them
# A run that writes no log (a start-up failure) is compared by its standard output instead;
# a run that writes a log must print nothing on standard output.
# With STDIN set (the tests of DorirWX), or with an empty NAME.stdin beside NAME.do (lines a
# user types to dorir-wx on a pipe), the program runs with -q and NAME.do on its standard
# input, and what it prints on standard output is compared with NAME.out.
# The comparison (tests/golden.py) leaves out the echoes of the comments of the test's do-files
# (NAME.do and the do-files in the working directory after the run), so that editing one keeps
# NAME.out valid. With DORIR_WRITE_OUT=1 in the environment, a run whose exit status and
# standard error are the expected ones, whose NAME.check.cmake passes and whose output records
# no failure that NAME.out does not (a failed assertion, or a return code the test does not
# expect: tests/golden.py) writes its output as NAME.out instead of comparing; any other run
# fails and writes nothing. Whether it compares or writes, a check that tests nothing fails the
# test: an assert that failed (under capture noisily too) or that examined no observation, a
# line that a check of NAME.do printed at the error level, an assert run quietly, a silent
# capture of NAME.do whose _rc no later line reads, a run that stopped before the last line of
# NAME.do (tests/golden.py).
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)

set(args -q -b do ${name}.do, nostop)
set(input /dev/null)
if(EXISTS ${dir}/${name}.stdin)
  set(STDIN 1)
endif()
if(STDIN)
  set(args -q)
  set(input ${WORKDIR}/${name}.do)
endif()
if(EXISTS ${dir}/${name}.args)
  file(STRINGS ${dir}/${name}.args argline LIMIT_COUNT 1)
  separate_arguments(args UNIX_COMMAND "${argline}")
endif()
set(want_status 0)
if(EXISTS ${dir}/${name}.status)
  file(STRINGS ${dir}/${name}.status want_status LIMIT_COUNT 1)
endif()
set(want_err "")
if(EXISTS ${dir}/${name}.err)
  file(READ ${dir}/${name}.err want_err)
endif()

file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home)
file(COPY ${SCRIPT} DESTINATION ${WORKDIR})
if(IS_DIRECTORY ${dir}/${name}.files)
  file(COPY ${dir}/${name}.files/ DESTINATION ${WORKDIR})
endif()
if(EXISTS ${dir}/${name}.prep.cmake)
  include(${dir}/${name}.prep.cmake)
endif()
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TERM} dumb)
# DorirWX always runs headless here, whatever display the machine has, and sees no printing
# system, whatever printers the machine has (tests/print has a scheduler of its own), nor the
# machine's paper.
if(STDIN)
  set(ENV{DORIRWX_BACKEND} headless)
  set(ENV{CUPS_SERVER} ${WORKDIR}/no-printing-system.sock)
  # Print jobs take the locale's paper: the C locale's (A4) here, whatever the machine's.
  unset(ENV{LC_ALL})
  set(ENV{LC_PAPER} C)
endif()
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})

set(launch "")
if(EXISTS ${dir}/${name}.fsize)
  file(STRINGS ${dir}/${name}.fsize fsize LIMIT_COUNT 1)
  math(EXPR blocks "${fsize} / 512")
  # dash and POSIX sh count ulimit -f in blocks of 512 bytes
  set(launch /bin/sh -c "ulimit -f ${blocks} && exec \"$0\" \"$@\"")
endif()

execute_process(COMMAND ${launch} ${PROGRAM} ${args}
                INPUT_FILE ${input}
                WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err
                RESULT_VARIABLE status)

set(log ${WORKDIR}/${name}.log)
if(EXISTS ${log} AND NOT STDIN)
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "batch mode printed on standard output:\n${out}")
  endif()
  file(COPY_FILE ${log} ${WORKDIR}/actual.out)
  file(READ ${log} out)
else()
  file(WRITE ${WORKDIR}/actual.out "${out}")
endif()
if(NOT status STREQUAL want_status)
  message(FATAL_ERROR "dorir-wx exited with status ${status}, expected ${want_status}\n${err}\n--- output ---\n${out}")
endif()
if(NOT err STREQUAL want_err)
  message(FATAL_ERROR "standard error differs; it was:\n${err}")
endif()
# The files the run left are checked before the output is compared, so that a writing run
# whose check fails writes nothing.
if(EXISTS ${dir}/${name}.check.cmake)
  include(${dir}/${name}.check.cmake)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/golden.cmake)
set(flags "")
if(STDIN)
  list(APPEND flags TYPED)
endif()
if(NOT want_status STREQUAL "0")
  list(APPEND flags FAILING)
endif()
golden_compare(${dir}/${name}.out ${WORKDIR}/actual.out ${flags} SOURCES ${SCRIPT} ${WORKDIR})
