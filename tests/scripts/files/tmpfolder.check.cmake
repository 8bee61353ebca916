# The private folder of the temporary files went with the session.
file(GLOB left "${WORKDIR}/blocker/tmp/*")
if(NOT left STREQUAL "")
  message(FATAL_ERROR "the session left in its temporary directory: ${left}")
endif()
