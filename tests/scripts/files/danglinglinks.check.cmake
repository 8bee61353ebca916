# Every link that led nowhere is still that link, and the file it leads to was written
# (tests/replaced.cmake); the links that could not lead to a file stay, and no folder was made
# for them.
include(${CMAKE_CURRENT_LIST_DIR}/../../replaced.cmake)
dangling_check_links()
foreach(f loop.dta loop2.dta self.txt nodir.dta notdir.txt chain.dta null.csv)
  if(NOT IS_SYMLINK ${WORKDIR}/${f})
    message(FATAL_ERROR "${f} is no longer a link")
  endif()
endforeach()
if(EXISTS ${WORKDIR}/gone)
  message(FATAL_ERROR "a folder gone/ was made")
endif()
