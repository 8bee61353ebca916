# The files the run replaces, private and another user's (tests/replaced.cmake); the source of
# the copy and the archive whose member replaces one of them are ordinary files.
include(${CMAKE_CURRENT_LIST_DIR}/../../replaced.cmake)
replaced_plant(p.dta p.csv p.raw p.log pz.zazi pc.txt px.xml pt.xpt pa.zip pcopy.txt plab.do pg.gph
               pt.ps pv.vo lpv.vlib ppost.dta pfile.txt pl.ps member.txt ps.sum)
file(WRITE ${WORKDIR}/src.txt "copied\n")
file(MAKE_DIRECTORY ${WORKDIR}/arc)
file(WRITE ${WORKDIR}/arc/member.txt "from the archive\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${WORKDIR}/member.zip --format=zip member.txt
                WORKING_DIRECTORY ${WORKDIR}/arc)
