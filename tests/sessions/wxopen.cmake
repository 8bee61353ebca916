# DorirWX (headless) started with files named on its command line opens them as files handed
# to it, once start-up is done: a dataset is used, a do-file run and a graph file shown, each
# by its full path, and the working directory follows the last one; arguments that name no
# file stay the first command line.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home "${WORKDIR}/my files")
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TERM} dumb)
set(ENV{DORIRWX_BACKEND} headless)
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})

set(SESSION_ARGS -q)
include(${CMAKE_CURRENT_LIST_DIR}/session.cmake)

set(dir "${WORKDIR}/my files")
# Long lines stay whole in the output (profile.do runs before the files open).
file(WRITE ${WORKDIR}/profile.do "set linesize 250\n")
session("set obs 3\ngenerate x = _n\nsave \"my files/three\"\ngraph7 x x\n_asis save \"my files/pic\"\n")
file(WRITE "${dir}/job.do" "display \"job ran\"\n")

# Relative names, as a shell passes them; the files open in the order given.
session("describe, short\n_headless graph show\ndisplay \"[\" c(pwd) \"]\"\n"
        "my files/three.dta" "my files/job.do" "my files/pic.gph")
expect(". use \"${dir}/three.dta\"" "the dataset is used by its full path")
expect("obs:             3" "the dataset is in memory")
expect(". do \"${dir}/job.do\"" "the do-file runs")
expect("job ran" "the do-file's command ran")
expect(". graph7 using \"${dir}/pic.gph\"" "the graph file is shown")
expect("graph: Graph view" "the graph has its window")
expect("[${dir}]" "the working directory follows the files")

# Words that name no file make the first command line, as before.
session("" display 2+3)
expect(". display 2+3" "the first command line runs")
expect("5" "and prints its result")
