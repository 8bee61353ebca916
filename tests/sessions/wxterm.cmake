# A termination signal ends DorirWX in order while it waits for a command, over either backend:
# the status is 128 + 15, and the log the session had open keeps what was written.
# The headless run's standard input stays open (a FIFO the script holds), so that it waits for a
# line rather than ending at the end of its input. Uses the system's sh, mkfifo, sleep, grep and
# kill.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home)
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TERM} dumb)
set(ENV{QT_QPA_PLATFORM} offscreen)
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})
file(WRITE ${WORKDIR}/job.do "log using kept.log, text replace\ndisplay \"waiting\"\n")

foreach(backend headless qt)
  file(REMOVE ${WORKDIR}/kept.log)
  set(script "rm -f in; mkfifo in
DORIRWX_BACKEND=${backend} '${PROGRAM}' -q do job.do <in >out.txt 2>&1 & pid=$!
exec 3>in
(sleep 60; kill -KILL $pid) >/dev/null 2>&1 & guard=$!
i=0
until grep -q waiting kept.log 2>/dev/null || [ $i -ge 600 ]; do sleep 0.1; i=$((i+1)); done
sleep 0.5
kill -TERM $pid
wait $pid
st=$?
kill $guard 2>/dev/null
exit $st")
  execute_process(COMMAND sh -c "${script}" WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE status)
  if(NOT status EQUAL 143)
    file(READ ${WORKDIR}/out.txt out)
    message(FATAL_ERROR "${backend}: status ${status}, expected 143; the output:\n${out}")
  endif()
  file(READ ${WORKDIR}/kept.log kept)
  if(NOT kept MATCHES "waiting")
    message(FATAL_ERROR "${backend}: the log lost what was written:\n${kept}")
  endif()
endforeach()
