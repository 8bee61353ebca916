# The tables of columns.do, in the batch log and in the text log it wrote: every border of a
# table in its column, whatever letters the cells hold, and no letter cut inside
# (tests/borders.py), so that a golden file written from a wrong layout cannot hide a moved
# border.
include(${CMAKE_CURRENT_LIST_DIR}/../../borders.cmake)
borders_check("the tables of columns.log" 18 ${WORKDIR}/columns.log)
borders_check("the tables of the text log tables.log" 2 ${WORKDIR}/tables.log)
