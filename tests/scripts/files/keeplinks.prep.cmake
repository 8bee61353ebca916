# Each file the run replaces is a link to a private (and, run as root, another user's) file of
# real/ (tests/replaced.cmake); the source of the checksum and of copy is an ordinary file.
include(${CMAKE_CURRENT_LIST_DIR}/../../replaced.cmake)
replaced_plant_links(p.dta p.csv p.raw p.log pz.zazi pc.txt px.xml pt.xpt pa.zip plab.do pg.gph
                     pt.ps pv.vo lpv.vlib ppost.dta pfile.txt pl.ps ps.sum pcopy.txt)
file(WRITE ${WORKDIR}/src.txt "copied\n")
