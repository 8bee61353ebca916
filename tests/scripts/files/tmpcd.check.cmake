# The private folder of the temporary files, and the preserved copy and temporary files in it,
# went with the session although it ended in another folder.
file(GLOB left "${WORKDIR}/td/*" "${WORKDIR}/sub/td")
if(NOT left STREQUAL "")
  message(FATAL_ERROR "the session left behind: ${left}")
endif()
