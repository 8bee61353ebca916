# DorirWX (headless) puts its windows back where they were left: a window moved in one run
# opens there in the next, both runs sharing one HOME; a damaged frame in the store gives the
# default of that key, and a frame off every screen comes back onto the screen.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home)
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TERM} dumb)
set(ENV{DORIRWX_BACKEND} headless)
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})

set(SESSION_ARGS -q)
include(${CMAKE_CURRENT_LIST_DIR}/session.cmake)

session("_headless move Results 100.7 200.2 501 298\n_headless move Command 30 40 600 90\n")
session("_headless show windows\n")
expect("window: Results 100 200 501 298 visible" "the moved Results window opens where it was left")
expect("window: Command 30 40 600 90 visible" "the moved Command window opens where it was left")

# The store damaged between runs, as another program or an old version could leave it.
set(rc ${WORKDIR}/home/.dorir10/console/dorir10.rc)
file(READ ${rc} store)
string(REPLACE "Results width 501" "Results width abc" store "${store}")
string(REPLACE "Command x 30" "Command x 99999" store "${store}")
file(WRITE ${rc} "${store}")
session("_headless show windows\n")
expect("window: Results 100 200 571 298" "a non-numeric key gives its default")
expect("window: Command 840 40 600 90" "a frame off every screen comes back onto the nearest screen")

# Graph windows open where the last one was left (the "GraphWindow" section of the store);
# resetting window positions forgets it. (A frame of 600 x 458 leaves the view 600 x 400 below
# the title bar and the Graph Toolbar, in the graph's ratio.)
set(draw "gdi init 6 4 255 255 255\ngdi line 0 0 32000 21333\ngdi end\n")
session("${draw}_headless move Graph 130 210 600 458\n")
session("${draw}_headless show windows\n")
expect("window: Graph 130 210 600 458" "the graph window opens where the last one was left")
session("${draw}_headless graph reset\n")
session("${draw}_headless show windows\n")
string(FIND "${out}" "window: Graph 130 210" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "a reset forgets the graph window's frame:\n${out}")
endif()
