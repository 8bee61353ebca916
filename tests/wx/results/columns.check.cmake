# The Results window's lines of columns.do as the window draws them in its cells, beside the
# engine's own: every border of a table in its column and no letter cut inside
# (tests/borders.py), whatever columns.out holds.
include(${CMAKE_CURRENT_LIST_DIR}/../../borders.cmake)
borders_check("the Results window's tables" 10 ${WORKDIR}/actual.out)
