# The typed lines of NAME.do hold what the repository does not: a NUL byte where @NUL@ stands
# and 170,000 blanks (more than the command line holds) where @LONG@ stands. The test of
# DorirWX's headless lines (tests/wx/headless/typedlines) includes this preparation too.
set(typed ${WORKDIR}/${name}.do)
file(READ ${typed} text)
string(REPEAT " " 170000 long)
string(REPLACE "@LONG@" "${long}" text "${text}")
string(FIND "${text}" "@NUL@" at)
string(SUBSTRING "${text}" 0 ${at} before)
math(EXPR after "${at} + 5")
string(SUBSTRING "${text}" ${after} -1 rest)
file(WRITE ${WORKDIR}/typed.before "${before}")
file(WRITE ${WORKDIR}/typed.rest "${rest}")
execute_process(COMMAND head -c 1 /dev/zero OUTPUT_FILE ${WORKDIR}/typed.nul)
execute_process(COMMAND cat ${WORKDIR}/typed.before ${WORKDIR}/typed.nul ${WORKDIR}/typed.rest
                OUTPUT_FILE ${typed} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "typedlines: the typed lines could not be made")
endif()
file(REMOVE ${WORKDIR}/typed.before ${WORKDIR}/typed.rest ${WORKDIR}/typed.nul)
