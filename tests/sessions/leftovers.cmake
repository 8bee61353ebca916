# What sessions leave when they are killed: the file a writer makes beside its target and the
# private folder of temporary files. A session killed with SIGKILL while a drawing of gph writes
# its saving() file leaves both; the next session removes the folder when it starts and the file
# when it writes into that folder, and the old target stays as it was. Planted beside them, the
# leftovers of processes that still run, of a process that holds its file, of another user
# (run as root) and of another machine stay; those of processes that ended go.
# Uses the system's sh, kill, sleep, id, chown and python3 (which holds a file lock).
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home ${WORKDIR}/tmp ${WORKDIR}/data)
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TMPDIR} ${WORKDIR}/tmp)
set(ENV{TERM} dumb)
unset(ENV{KORVITMP})
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})
cmake_host_system_information(RESULT host QUERY HOSTNAME)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)

# ---- a session killed while it writes --------------------------------------------------------

file(WRITE ${WORKDIR}/data/g.gph "the old graph\n")
file(WRITE ${WORKDIR}/killed.do "tempfile t
set obs 3
generate x = _n
program define drawing
    version 7
    gph open, saving(data/g, replace)
    gph line 100 100 200 200
end
drawing
file open ready using ready, write replace
file close ready
sleep 120000
")
execute_process(COMMAND sh -c "\"$0\" -q -b do killed.do & p=$!; n=0
    while [ ! -e ready ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done
    kill -KILL $p; wait $p; echo $p" ${PROGRAM}
                INPUT_FILE /dev/null WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE killed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_VARIABLE e)
if(NOT EXISTS ${WORKDIR}/ready)
  file(READ ${WORKDIR}/killed.log log)
  message(FATAL_ERROR "the session to be killed never got ready:\n${log}")
endif()
file(GLOB beside LIST_DIRECTORIES true ${WORKDIR}/data/.g.gph.dorir-${killed}.*.tmp)
file(GLOB folders LIST_DIRECTORIES true ${WORKDIR}/tmp/dorir-??????)
if(NOT beside OR NOT folders)
  message(FATAL_ERROR "the killed session (${killed}) left no file beside g.gph (${beside}) or no folder (${folders})")
endif()

# ---- planted ---------------------------------------------------------------------------------

# The number of a process that has ended, and two that run until the test ends: one named by the
# planted files, one holding a lock on a planted file.
execute_process(COMMAND sh -c "sh -c 'echo $$'" OUTPUT_VARIABLE dead OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND sh -c "sleep 300 >/dev/null 2>&1 & echo $!" OUTPUT_VARIABLE live OUTPUT_STRIP_TRAILING_WHITESPACE)
set(held ${WORKDIR}/data/.held.dta.dorir-${dead}.0.tmp)
file(WRITE ${held} "partial")
execute_process(COMMAND sh -c "python3 -c 'import fcntl, os, sys, time
f = open(sys.argv[1], \"r+\")
fcntl.lockf(f, fcntl.LOCK_EX)
open(sys.argv[2], \"w\").close()
time.sleep(300)' \"$0\" \"$1\" >/dev/null 2>&1 & echo $!" ${held} ${WORKDIR}/locked
                OUTPUT_VARIABLE holder OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(i RANGE 200)
  if(EXISTS ${WORKDIR}/locked)
    break()
  endif()
  execute_process(COMMAND sleep 0.05)
endforeach()

set(goes ${WORKDIR}/data/.planted.dta.dorir-${dead}.0.tmp ${WORKDIR}/tmp/dorir-planta)
set(stays ${held} ${WORKDIR}/data/.running.dta.dorir-${live}.0.tmp ${WORKDIR}/data/.old.dta.${dead}.0.tmp
    ${WORKDIR}/tmp/dorir-plantb ${WORKDIR}/tmp/dorir-plantc ${WORKDIR}/tmp/dorir-plante)
foreach(f ${WORKDIR}/data/.planted.dta.dorir-${dead}.0.tmp ${WORKDIR}/data/.running.dta.dorir-${live}.0.tmp
          ${WORKDIR}/data/.old.dta.${dead}.0.tmp ${WORKDIR}/data/.other.dta.dorir-${dead}.0.tmp)
  file(WRITE ${f} "partial")
endforeach()
foreach(d "planta|${dead} ${host}" "plantb|${dead} elsewhere.example" "plantc|${live} ${host}"
          "plantd|${dead} ${host}" "plante|-")
  string(REPLACE "|" ";" parts "${d}")
  list(GET parts 0 name)
  list(GET parts 1 owner)
  file(MAKE_DIRECTORY ${WORKDIR}/tmp/dorir-${name})
  file(CHMOD ${WORKDIR}/tmp/dorir-${name} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  file(WRITE ${WORKDIR}/tmp/dorir-${name}/S_00001.000001 "a temporary file")
  if(NOT owner STREQUAL "-")
    file(WRITE ${WORKDIR}/tmp/dorir-${name}/owner "${owner}\n")
  endif()
endforeach()
if(uid STREQUAL "0")
  # another user's leftovers stay
  execute_process(COMMAND chown 65534:65534 ${WORKDIR}/data/.other.dta.dorir-${dead}.0.tmp)
  execute_process(COMMAND chown -R 65534:65534 ${WORKDIR}/tmp/dorir-plantd)
  list(APPEND stays ${WORKDIR}/data/.other.dta.dorir-${dead}.0.tmp ${WORKDIR}/tmp/dorir-plantd)
else()
  list(APPEND goes ${WORKDIR}/data/.other.dta.dorir-${dead}.0.tmp ${WORKDIR}/tmp/dorir-plantd)
endif()

# ---- the next session ------------------------------------------------------------------------

file(WRITE ${WORKDIR}/next.do "set obs 1\ngenerate y = 1\nsave data/h\n")
execute_process(COMMAND ${PROGRAM} -q -b do next.do INPUT_FILE /dev/null WORKING_DIRECTORY ${WORKDIR}
                RESULT_VARIABLE s OUTPUT_VARIABLE o ERROR_VARIABLE e)
execute_process(COMMAND kill ${live} ${holder})
if(NOT s EQUAL 0 OR NOT e STREQUAL "")
  file(READ ${WORKDIR}/next.log log)
  message(FATAL_ERROR "the next session: status ${s}, standard error ${e}\n${log}")
endif()
file(READ ${WORKDIR}/data/g.gph old)
if(NOT old STREQUAL "the old graph\n")
  message(FATAL_ERROR "g.gph changed: ${old}")
endif()
set(bad "")
foreach(f ${beside} ${folders} ${goes})
  if(EXISTS ${f})
    string(APPEND bad "  still there: ${f}\n")
  endif()
endforeach()
foreach(f ${stays})
  if(NOT EXISTS ${f})
    string(APPEND bad "  removed: ${f}\n")
  endif()
endforeach()
file(GLOB left RELATIVE ${WORKDIR}/tmp ${WORKDIR}/tmp/*)
if(NOT bad STREQUAL "")
  message(FATAL_ERROR "leftovers after the next session:\n${bad}(the temporary folder holds ${left})")
endif()
