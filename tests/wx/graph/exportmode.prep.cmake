# The graph files and pictures the run replaces, private and another user's (tests/replaced.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/../../replaced.cmake)
replaced_plant(g.pdf g.png g.tif g.eps g.ps g.gph)
