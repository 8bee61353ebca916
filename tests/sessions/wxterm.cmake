# A termination signal ends DorirWX in order while it waits for a command, over either backend:
# the status is 128 + the signal's number (143 for SIGTERM, 129 for SIGHUP), and the log the
# session had open keeps what was written. Over the headless backend the same signals end it at
# once while the update question of its first start is open, with the same status, the question
# unanswered (no check made, none stored). (On a real display, with the question's window shown,
# the Desktop suite of tests/xvfb does the same.)
# The runs' standard input stays open (a FIFO the script holds), so that they wait for a line
# rather than ending at the end of their input. Uses the system's sh, mkfifo, sleep, grep and
# kill.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home)
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TERM} dumb)
set(ENV{QT_QPA_PLATFORM} offscreen)
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})
unset(ENV{DORIR_HOME_SITE})
file(WRITE ${WORKDIR}/job.do "log using kept.log, text replace\ndisplay \"waiting\"\n")
set(signals TERM HUP)
set(statuses 143 129)

# Runs the program (args after it) on the backend, its input a FIFO the script holds; once the
# file seen holds the text ready, sends the signal and waits: the status is in ${status}, the
# output in ${out}. typed is written to the FIFO first.
function(signalled backend signal args typed seen ready)
  set(script "rm -f in; mkfifo in
DORIRWX_BACKEND=${backend} \"$1\" ${args} <in >out.txt 2>&1 & pid=$!
exec 3>in
printf '${typed}' >&3
(sleep 60; kill -KILL $pid) >/dev/null 2>&1 & guard=$!
i=0
until grep -q '${ready}' ${seen} 2>/dev/null || [ $i -ge 600 ]; do sleep 0.1; i=$((i+1)); done
sleep 0.5
kill -${signal} $pid
wait $pid
st=$?
kill $guard 2>/dev/null
exit $st")
  execute_process(COMMAND sh -c "${script}" sh ${PROGRAM} WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE s)
  file(READ ${WORKDIR}/out.txt o)
  set(status ${s} PARENT_SCOPE)
  set(out "${o}" PARENT_SCOPE)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/texts.cmake)

# Waiting for a command, after a do-file wrote to a log.
foreach(backend headless qt)
  foreach(signal want IN ZIP_LISTS signals statuses)
    file(REMOVE ${WORKDIR}/kept.log)
    signalled(${backend} ${signal} "-q do job.do" "" kept.log waiting)
    if(NOT status EQUAL want)
      message(FATAL_ERROR "${backend}, SIG${signal}: status ${status}, expected ${want}; the output:\n${out}")
    endif()
    file(READ ${WORKDIR}/kept.log kept)
    if(NOT kept MATCHES "waiting")
      message(FATAL_ERROR "${backend}, SIG${signal}: the log lost what was written:\n${kept}")
    endif()
  endforeach()
endforeach()

# The first start (a home without settings, no -q): the update question is open, and a line
# typed for it shows that it waits for the next.
foreach(signal want IN ZIP_LISTS signals statuses)
  file(REMOVE_RECURSE ${WORKDIR}/home)
  file(MAKE_DIRECTORY ${WORKDIR}/home)
  signalled(headless ${signal} "" "_headless win updateprompt dump\\n" out.txt "row0 radio")
  expect("win> _headless win updateprompt dump" "SIG${signal}: the question is open")
  if(NOT status EQUAL want)
    message(FATAL_ERROR "SIG${signal} with the question open: status ${status}, expected ${want}; the output:\n${out}")
  endif()
  refuse("unable to check for update" "SIG${signal}: the unanswered question checks")
  set(rc ${WORKDIR}/home/.dorir10/console/dorir10.rc)
  if(EXISTS ${rc})
    file(STRINGS ${rc} dates REGEX "update_query_date")
    if(dates)
      message(FATAL_ERROR "SIG${signal}: the unanswered question stored a check: ${dates}")
    endif()
  endif()
endforeach()
