# Every link stayed, and every file it points to was replaced and kept its mode and owner
# (tests/replaced.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/../../replaced.cmake)
replaced_check_links()
