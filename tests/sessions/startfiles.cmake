# dorir-wx started with a file after its options makes its first command line from the first
# file's ending, as DorirWX opens such files: a dataset is used, a do-file run and a graph file
# shown by graph7 using (there is no graph command at this version); the ending is case-blind.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home)
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TERM} dumb)
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})

set(SESSION_ARGS -q)
include(${CMAKE_CURRENT_LIST_DIR}/session.cmake)

session("set obs 3\ngenerate x = _n\nsave three\ngraph7 x x, saving(old)\n_asis save pic\n")
file(WRITE ${WORKDIR}/job.do "display \"job ran\"\n")
file(COPY_FILE ${WORKDIR}/old.gph ${WORKDIR}/OLD.GPH)

# each case: the argument;the first command it makes;what shows that it ran (the graph files:
# -, and no return code in the output)
foreach(case "three.dta;. use three.dta;obs:             3"
             "job.do;. do job.do;job ran"
             "old.gph;. graph7 using old.gph;-"
             "OLD.GPH;. graph7 using OLD.GPH;-"
             "pic.gph;. graph7 using pic.gph;-")
  list(GET case 0 arg)
  list(GET case 1 command)
  list(GET case 2 ran)
  session("describe, short\n" ${arg})
  expect("${command}" "${arg} makes its command")
  if(NOT ran STREQUAL "-")
    expect("${ran}" "${arg}: the command ran")
  endif()
  string(FIND "${out}" "r(" failed)
  if(NOT failed EQUAL -1)
    message(FATAL_ERROR "${arg}: the first command failed:\n${out}")
  endif()
endforeach()
