# Links that lead nowhere, each NAME to real/NAME, for the writers of the run
# (tests/replaced.cmake); links that cannot lead to a file: two that loop, one into itself, one
# into a folder that is not there and one through a file; a link to a device; the source of copy
# and checksum.
include(${CMAKE_CURRENT_LIST_DIR}/../../replaced.cmake)
dangling_plant_links(d.dta dr.dta d.csv d.raw d.log dz.zazi dc.txt dx.xml dt.xpt da.zip dlab.do dg.gph
                     dt.ps dv.vo ldv.vlib dpost.dta dfile.txt dl.ps ds.sum dcopy.txt dcopyr.txt
                     dvuro.txt da.log)
file(CREATE_LINK loop2.dta ${WORKDIR}/loop.dta SYMBOLIC)
file(CREATE_LINK loop.dta ${WORKDIR}/loop2.dta SYMBOLIC)
file(CREATE_LINK self.txt ${WORKDIR}/self.txt SYMBOLIC)
file(CREATE_LINK gone/new.dta ${WORKDIR}/nodir.dta SYMBOLIC)
file(CREATE_LINK src.txt/new.txt ${WORKDIR}/notdir.txt SYMBOLIC)
file(CREATE_LINK d.dta ${WORKDIR}/chain.dta SYMBOLIC)
file(CREATE_LINK /dev/null ${WORKDIR}/null.csv SYMBOLIC)
file(CREATE_LINK src.txt ${WORKDIR}/srclink.txt SYMBOLIC)
file(CREATE_LINK nowhere.txt ${WORKDIR}/srcgone.txt SYMBOLIC)
file(WRITE ${WORKDIR}/src.txt "copied\n")
