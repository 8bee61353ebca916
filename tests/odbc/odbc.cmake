# The odbc command on a real ODBC stack: unixODBC's driver manager, loaded at run time, and the
# SQLite ODBC driver over a database python's sqlite3 makes (scripts/deps.sh installs them).
# The driver manager reads odbcinst.ini and odbc.ini from the scratch folder (ODBCSYSINI and
# ODBCINI); the databases are named relative to the scratch folder, where the programs run, so
# that no line of the logs grows with the checkout's path. The logs of odbc.do and odbclib.do
# are compared with odbc.out and odbclib.out (the scratch folder shown as <work>), what DorirWX
# prints for odbcwx.do with odbcwx.out (by tests/golden.cmake: the echoes of comments left out,
# DORIR_WRITE_OUT=1 writes them anew, and only from a run that passed everything else and whose
# logs record no failure their .out files do not), and python's sqlite3 checks what odbc insert
# and update wrote.
find_program(PYTHON3 python3)
find_file(SQLITEODBC libsqlite3odbc.so PATHS /usr/lib/x86_64-linux-gnu/odbc /usr/lib/odbc /usr/local/lib/odbc)
if(NOT PYTHON3 OR NOT SQLITEODBC)
  message(FATAL_ERROR "python3 or the SQLite ODBC driver is missing (scripts/deps.sh installs them)")
endif()
set(PYTHON ${PYTHON3})
include(${CMAKE_CURRENT_LIST_DIR}/../golden.cmake)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home)
file(COPY ${DIR}/odbc.do ${DIR}/odbclib.do ${DIR}/odbcdb.py ${DIR}/statements.sql DESTINATION ${WORKDIR})
file(WRITE ${WORKDIR}/odbcinst.ini "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=${SQLITEODBC}\n")
file(WRITE ${WORKDIR}/odbc.ini
     "[d]\nDescription=the test database\nDriver=SQLite3\nDatabase=test.db\n\n"
     "[other]\nDescription=a second source whose description is longer than the list shows it\nDriver=SQLite3\nDatabase=other.db\n")
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TERM} dumb)
set(ENV{ODBCSYSINI} ${WORKDIR})
set(ENV{ODBCINI} ${WORKDIR}/odbc.ini)
# The SQLite driver loads and unloads unixODBC's installer library, whose caches are never
# freed: the leak checker would report them against a library no longer loaded.
set(ENV{ASAN_OPTIONS} "detect_leaks=0:abort_on_error=1")
execute_process(COMMAND ${PYTHON3} odbcdb.py make WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "python could not make the database:\n${err}")
endif()
# DorirWX, over the headless backend with odbcwx.do on its standard input (before the other
# runs add tables): the arrays only it fills (the tables of odbc query).
set(ENV{DORIRWX_BACKEND} headless)
set(ENV{CUPS_SERVER} ${WORKDIR}/no-printing-system.sock)
execute_process(COMMAND ${WXPROGRAM} -q WORKING_DIRECTORY ${WORKDIR} INPUT_FILE ${DIR}/odbcwx.do
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "DorirWX failed on odbcwx.do (${rc}):\n${out}\n${err}")
endif()
file(WRITE ${WORKDIR}/odbcwx.actual "${out}")
foreach(name odbc odbclib)
  execute_process(COMMAND ${PROGRAM} -q -b do ${name}.do, nostop WORKING_DIRECTORY ${WORKDIR}
                  INPUT_FILE /dev/null RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${WORKDIR}/${name}.log)
    message(FATAL_ERROR "dorir-wx failed on ${name}.do (${rc}):\n${out}\n${err}")
  endif()
  file(READ ${WORKDIR}/${name}.log log)
  string(REPLACE "${WORKDIR}" "<work>" log "${log}")
  file(WRITE ${WORKDIR}/${name}.actual "${log}")
endforeach()
execute_process(COMMAND ${PYTHON3} odbcdb.py check WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "sqlite3 read different rows:\n${err}")
endif()
# Then DorirWX over the headless backend (WXPROGRAM) is fed odbcbreak.do, whose Break during
# odbc load leaves the data as they were, and what it prints is compared with odbcbreak.out.
set(ENV{DORIRWX_BACKEND} headless)
set(ENV{CUPS_SERVER} ${WORKDIR}/no-printing-system.sock)
execute_process(COMMAND ${WXPROGRAM} -q WORKING_DIRECTORY ${WORKDIR} INPUT_FILE ${DIR}/odbcbreak.do
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "${WORKDIR}" "<work>" out "${out}")
file(WRITE ${WORKDIR}/odbcbreak.actual "${out}")
file(READ ${DIR}/odbcbreak.out expected)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL expected)
  execute_process(COMMAND diff -u ${DIR}/odbcbreak.out ${WORKDIR}/odbcbreak.actual OUTPUT_VARIABLE d)
  message(FATAL_ERROR "DorirWX on odbcbreak.do (${rc}): ${err}\noutput differs from odbcbreak.out:\n${d}")
endif()
# The golden logs last, once every run and check has passed, and each one's refusal to be
# written (DORIR_WRITE_OUT=1: a failure it records that its .out does not, or a check that
# tests nothing) before any is written: a run that fails anywhere writes none.
foreach(name odbcwx odbc odbclib)
  golden_refusals(${DIR}/${name}.out ${WORKDIR}/${name}.actual SOURCES ${DIR}/${name}.do)
endforeach()
golden_compare(${DIR}/odbcwx.out ${WORKDIR}/odbcwx.actual TYPED SOURCES ${DIR}/odbcwx.do)
foreach(name odbc odbclib)
  golden_compare(${DIR}/${name}.out ${WORKDIR}/${name}.actual SOURCES ${DIR}/${name}.do)
endforeach()
