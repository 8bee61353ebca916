# A session runs on one thread: the workers a threaded BLAS library starts when the program is
# loaded are stopped at start-up, and a small matrix operation does not start them again. The
# thread count of the running dorir-wx is read from /proc while it sleeps in a do-file, with the
# library left to choose its own number of threads (OPENBLAS_NUM_THREADS unset; on a machine of
# one core the library starts none and the test shows nothing). Uses sh, grep, sleep and kill.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home)
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TERM} dumb)
unset(ENV{OPENBLAS_NUM_THREADS})
unset(ENV{OMP_NUM_THREADS})
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})

file(WRITE ${WORKDIR}/job.do "matrix A = (2, 1 \\ 1, 3)
matrix B = syminv(A * A')
vuro: X = uniform(40, 40); Y = X * X'; Z = invsym(Y)
display \"ready\"
sleep 30000
")
set(script "\"$1\" -q -b do job.do </dev/null >/dev/null 2>&1 & pid=$!
i=0
until grep -q '^ready' job.log 2>/dev/null || [ $i -ge 600 ]; do sleep 0.1; i=$((i+1)); done
grep '^Threads:' /proc/$pid/status
kill -KILL $pid
wait $pid 2>/dev/null
exit 0")
execute_process(COMMAND sh -c "${script}" sh ${PROGRAM} WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE s)
string(STRIP "${out}" out)
if(NOT out MATCHES "^Threads:[ \t]+1$")
  message(FATAL_ERROR "dorir-wx runs more than its own thread: \"${out}\" ${err}")
endif()
