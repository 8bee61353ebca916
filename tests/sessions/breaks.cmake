# Break (the interrupt signal, sent once while the do-file runs) stops what runs
# and nothing more, however the engine was waiting:
#   - in a loop inside a captured block: the whole block ends with r(1) in _rc, its remaining
#     lines are passed over (none is left to run on its own, nor its closing brace to fail as a
#     command), and the do-file goes on after the block; the run is repeated, as the outcome once
#     depended on where the loop was when the signal came;
#   - while a dataset that is a FIFO without a writer is opened: the open ends with r(1);
#   - while the file command waits for a line from a FIFO that gives none: the read ends with
#     r(1) and no message, and the handle, which nothing went wrong with, closes quietly;
# Each run has a time limit: a run that Break cannot stop fails instead of hanging the tests.
# Uses the system's sh, kill and mkfifo.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home ${WORKDIR}/tmp)
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TMPDIR} ${WORKDIR}/tmp)
set(ENV{TERM} dumb)
unset(ENV{KORVITMP})
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})

# Runs dorir-wx in batch mode on the do-file text and sends the interrupt signal once the do-file
# has started (its first lines leave the file "ready") and the given seconds more have passed, so
# that a slow start on a loaded machine cannot move the signal before the part it must stop. The
# process is killed if it is still there a minute later; the log lands in log.
function(interrupted text after)
  file(WRITE ${WORKDIR}/job.do "tempname ready\nfile open `ready' using ready, write replace\nfile close `ready'\n${text}")
  file(REMOVE ${WORKDIR}/job.log ${WORKDIR}/ready)
  execute_process(COMMAND sh -c "\"$0\" -q -b do job.do & p=$!; n=0
      while [ ! -e ready ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done
      sleep $1; kill -INT $p
      n=0; while kill -0 $p 2>/dev/null && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done
      kill -KILL $p 2>/dev/null; wait $p" ${PROGRAM} ${after}
                  INPUT_FILE /dev/null WORKING_DIRECTORY ${WORKDIR}
                  OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE s)
  if(NOT e STREQUAL "")
    message(FATAL_ERROR "dorir-wx wrote on standard error: ${e}")
  endif()
  set(log "")
  if(EXISTS ${WORKDIR}/job.log)
    file(READ ${WORKDIR}/job.log log)
  endif()
  set(log "${log}" PARENT_SCOPE)
endfunction()

function(expect text what)
  string(FIND "${log}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: \"${text}\" not found in:\n${log}")
  endif()
endfunction()

function(refuse text what)
  string(FIND "${log}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${what}: \"${text}\" found in:\n${log}")
  endif()
endfunction()

# ---- a captured block ----------------------------------------------------------------------------

set(flat "capture {
    while 1 {
    }
    display \"rest\" + \"ran\"
}
display \"after the block: \" _rc
")
set(nested "capture {
    forvalues i = 1/3 {
        foreach x in a b {
            while 1 {
            }
        }
    }
    display \"rest\" + \"ran\"
}
display \"after the block: \" _rc
")
foreach(run flat flat flat nested)
  interrupted("${${run}}" 1)
  expect("after the block: 1" "${run} block")
  refuse("restran" "${run} block")
  refuse("r(199)" "${run} block")
endforeach()

# ---- a FIFO as dataset -----------------------------------------------------------------------------

execute_process(COMMAND mkfifo ${WORKDIR}/pipe.dta)
interrupted("capture use pipe.dta\ndisplay \"use: \" _rc\n" 1)
expect("use: 1" "FIFO dataset")

# ---- a file handle on a FIFO that gives nothing ------------------------------------------------------

execute_process(COMMAND mkfifo ${WORKDIR}/feed.fifo)
interrupted("file open fh using feed.fifo, read\ncapture noisily file read fh line\ndisplay \"read: \" _rc\ncapture noisily file close fh\ndisplay \"close: \" _rc\n" 1)
expect("read: 1" "file read on a FIFO")
expect("close: 0" "file close after a Break")
refuse("I/O error" "file read on a FIFO")

# ---- waiting for a line on a pipe ------------------------------------------------------------------

# dorir-wx reads its lines from a pipe (a FIFO kept open by the script) and gets the interrupt
# signal while it waits: at the prompt, and after half a line has come. The signal types nothing
# into the line (it put the byte 3 in front of the next command), and the line's first half is
# kept. Each wait for the output has a time limit.
file(REMOVE ${WORKDIR}/in.fifo ${WORKDIR}/piped.txt)
execute_process(COMMAND mkfifo ${WORKDIR}/in.fifo)
execute_process(COMMAND sh -c "\"$0\" -q < in.fifo > piped.txt 2>&1 & p=$!
    exec 3> in.fifo
    shown() { n=0; while ! grep -q \"^$1\\$\" piped.txt && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done; sleep 0.3; }
    printf 'display 1\\n' >&3; shown 1
    kill -INT $p; sleep 0.3
    printf 'display 2\\n' >&3; shown 2
    printf 'display ' >&3; sleep 0.3
    kill -INT $p; sleep 0.3
    printf '\"and \" 3\\n' >&3; shown 'and 3'
    exec 3>&-
    n=0; while kill -0 $p 2>/dev/null && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done
    kill -KILL $p 2>/dev/null; wait $p" ${PROGRAM}
                INPUT_FILE /dev/null WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE s)
file(READ ${WORKDIR}/piped.txt log)
expect(". display 2\n2\n" "a Break at the prompt on a pipe")
expect(". display \"and \" 3\nand 3\n" "a Break after half a line on a pipe")
refuse("r(199)" "a Break while waiting on a pipe")
if(NOT s EQUAL 0)
  message(FATAL_ERROR "dorir-wx on a pipe ended with ${s}:\n${log}")
endif()
