# Links, FIFOs and directories where dorir-wx expects files, and the signals that end a session.
# Each run has a time limit: a run that waits forever fails instead of hanging the tests.
#   - A preference file that is a symbolic link, a FIFO or a directory is set aside as ".bad"
#     with a note, and the settings then saved go to a fresh file; what a link points to is
#     neither written nor changed in its mode.
#   - A do-file that is a FIFO waits for its writer, and Break stops the wait.
#   - SIGTERM and SIGHUP end the session in order: the log keeps what was written, the private
#     temporary directory is removed, the status is 128 + the signal's number.
# Uses the system's sh, mkfifo, stat, grep, kill and timeout.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home/.dorir10/console ${WORKDIR}/tmp)
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TMPDIR} ${WORKDIR}/tmp)
set(ENV{TERM} dumb)
unset(ENV{KORVITMP})
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})
set(rc ${WORKDIR}/home/.dorir10/console/dorir10.rc)

# Runs dorir-wx in batch mode on the do-file text, at most 60 seconds; the log lands in log, the
# exit status in status. With a signal and a marker, the signal is sent once the log shows the
# marker (the batch log is written after every command).
function(batch text)
  cmake_parse_arguments(B "" "SIGNAL;MARKER" "" ${ARGN})
  file(WRITE ${WORKDIR}/job.do "${text}")
  file(REMOVE ${WORKDIR}/job.log)
  if(B_SIGNAL)
    set(script "\"$1\" -q -b do job.do </dev/null & pid=$!
(sleep 60; kill -KILL $pid) >/dev/null 2>&1 & guard=$!
i=0
until grep -q '${B_MARKER}' job.log 2>/dev/null || [ $i -ge 600 ]; do sleep 0.1; i=$((i+1)); done
kill -${B_SIGNAL} $pid
wait $pid
st=$?
kill $guard 2>/dev/null
exit $st")
    execute_process(COMMAND sh -c "${script}" sh ${PROGRAM} WORKING_DIRECTORY ${WORKDIR}
                    OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE s)
  else()
    execute_process(COMMAND timeout -s KILL 60 ${PROGRAM} -q -b do job.do
                    INPUT_FILE /dev/null WORKING_DIRECTORY ${WORKDIR}
                    OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE s)
  endif()
  if(NOT e STREQUAL "")
    message(FATAL_ERROR "dorir-wx wrote on standard error: ${e}")
  endif()
  set(log "")
  if(EXISTS ${WORKDIR}/job.log)
    file(READ ${WORKDIR}/job.log log)
  endif()
  set(log "${log}" PARENT_SCOPE)
  set(status "${s}" PARENT_SCOPE)
endfunction()

function(expect text where what)
  string(FIND "${where}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: \"${text}\" not found in:\n${where}")
  endif()
endfunction()

function(expect_status want what)
  if(NOT status STREQUAL "${want}")
    message(FATAL_ERROR "${what}: exit status ${status}, expected ${want}\n${log}")
  endif()
endfunction()

function(stat_of path out)
  execute_process(COMMAND stat -c "%F %a" ${path} OUTPUT_VARIABLE v OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out} "${v}" PARENT_SCOPE)
endfunction()

# ---- the preference file ----------------------------------------------------------------------

set(note "(preference file dorir10.rc is not a regular file; set aside as dorir10.rc.bad)")

# A symbolic link to a file of someone else's: the file keeps its contents and its mode.
file(WRITE ${WORKDIR}/victim "not a preference file\n")
execute_process(COMMAND chmod 644 ${WORKDIR}/victim)
file(CREATE_LINK ${WORKDIR}/victim ${rc} SYMBOLIC)
batch("set maxiter 100, permanently\n")
expect_status(0 "link")
expect("${note}" "${log}" "link")
file(READ ${WORKDIR}/victim v)
stat_of(${WORKDIR}/victim m)
if(NOT v STREQUAL "not a preference file\n" OR NOT m STREQUAL "regular file 644")
  message(FATAL_ERROR "the file the link points to was changed: ${m}: ${v}")
endif()
stat_of(${rc}.bad m)
if(NOT m STREQUAL "symbolic link 777")
  message(FATAL_ERROR "the link was not set aside as it is: ${m}")
endif()
stat_of(${rc} m)
if(NOT m STREQUAL "regular file 600")
  message(FATAL_ERROR "no fresh preference file was written: ${m}")
endif()
# The next session reads the fresh file without a note.
batch("query other\n")
expect("set maxiter         100" "${log}" "the fresh file")
string(FIND "${log}" "${note}" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the fresh file was set aside too:\n${log}")
endif()

# A FIFO: start-up does not wait for a writer.
file(REMOVE ${rc} ${rc}.bad)
execute_process(COMMAND mkfifo ${rc})
batch("display \"started\"\n")
expect_status(0 "FIFO")
expect("${note}" "${log}" "FIFO")
stat_of(${rc}.bad m)
expect("fifo" "${m}" "the FIFO set aside")

# A directory.
file(REMOVE ${rc} ${rc}.bad)
file(MAKE_DIRECTORY ${rc})
batch("display \"started\"\n")
expect_status(0 "directory")
expect("${note}" "${log}" "directory")
stat_of(${rc}.bad m)
expect("directory" "${m}" "the directory set aside")
file(REMOVE_RECURSE ${rc}.bad)

# ---- a FIFO as do-file ---------------------------------------------------------------------------

# Without a writer the do-file waits; Break (the interrupt signal) ends the wait.
execute_process(COMMAND mkfifo ${WORKDIR}/pipe.do)
batch("display \"waiting\"\ndo pipe.do\ndisplay \"after\"\n" SIGNAL INT MARKER waiting)
expect("--Break--" "${log}" "FIFO without a writer")
expect_status(1 "FIFO without a writer")

# With a writer it runs what the writer sends.
file(WRITE ${WORKDIR}/job.do "do pipe.do\n")
execute_process(COMMAND sh -c "printf 'display 6*7\\n' > pipe.do"
                COMMAND timeout -s KILL 60 ${PROGRAM} -q -b do job.do
                INPUT_FILE /dev/null WORKING_DIRECTORY ${WORKDIR} RESULTS_VARIABLE s)
file(READ ${WORKDIR}/job.log log)
expect(". display 6*7\n42\n" "${log}" "FIFO with a writer")

# ---- signals ---------------------------------------------------------------------------------

# A long loop with a log open and a temporary file made; the signal ends the session in order.
set(loop "log using kept.log, text replace\ntempfile t\ndisplay \"before the signal\"\nwhile 1 {\n    local x = 1\n}\n")
foreach(pair "TERM;143" "HUP;129")
  list(GET pair 0 sig)
  list(GET pair 1 want)
  batch("${loop}" SIGNAL ${sig} MARKER "before the signal")
  expect_status(${want} "SIG${sig}")
  file(READ ${WORKDIR}/kept.log kept)
  expect("before the signal" "${kept}" "SIG${sig}: the log")
  file(GLOB left ${WORKDIR}/tmp/*)
  if(left)
    message(FATAL_ERROR "SIG${sig}: temporary files left behind: ${left}")
  endif()
endforeach()
