# The NUL byte and the long line, made as for the terminal program's test of typed lines.
include(${CMAKE_CURRENT_LIST_DIR}/../../scripts/console/typedlines.prep.cmake)
