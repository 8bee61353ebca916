# The file outside that a link named as the tracking file is unchanged, no tracking file was
# created where the dangling link pointed, and nothing went through the linked letter subfolder.
file(READ ${WORKDIR}/outside/victim.trk v)
if(NOT v MATCHES "^\\* 00000007\n")
  message(FATAL_ERROR "the file the tracking file's link points to was changed:\n${v}")
endif()
foreach(f ${WORKDIR}/outside/nothing.trk ${WORKDIR}/outside/g/greet.ado)
  if(EXISTS ${f})
    message(FATAL_ERROR "written outside the installation directory: ${f}")
  endif()
endforeach()
