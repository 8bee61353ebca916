# Every replaced graph file and picture kept its mode and owner (tests/replaced.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/../../replaced.cmake)
replaced_check()
