# update swap and the relaunch it asks for, end to end with the program itself:
#   - the running program's folder (the target of the last update ado) holds a copy of dorir-wx
#     and the staged dorir-wx.bin.Z; update swap uncompresses it with the uncompress program
#     (an argument vector, no shell), keeps the copy as dorir-wx.old and ends;
#   - the exit starts dorir-wx.old -u FOLDER, which moves dorir-wx.bin to dorir-wx, makes it
#     executable and starts it: here a shell script that records how it was started.
#   - a start-up whose system directory holds a staged dorir-wx.bin.Z says so in its notes.
# Uses the system's gzip (and its uncompress) and sh.
# update takes folder names of at most 127 characters once made absolute: the run works in a
# short folder of its own (/tmp/dupd and six characters), whatever the depth of the build, named
# in WORKDIR/folder.txt. It holds a copy of the program and goes however the test ends: at the
# end of a run that passed, and otherwise in the test sessions/update/cleanup that ctest runs
# after it (with -DCLEANUP=1, which only removes it), even when the run failed or ran out of
# time. A run that ctest did not finish leaves it to the next run, which removes it first.
function(remove_short_folder)
  if(EXISTS ${WORKDIR}/folder.txt)
    file(STRINGS ${WORKDIR}/folder.txt named LIMIT_COUNT 1)
    if(named MATCHES "^/tmp/dupd[A-Za-z0-9]+$")
      file(REMOVE_RECURSE ${named})
    endif()
    file(REMOVE ${WORKDIR}/folder.txt)
  endif()
endfunction()
remove_short_folder()
if(CLEANUP)
  return()
endif()
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND mktemp -d /tmp/dupdXXXXXX OUTPUT_VARIABLE short OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE s)
if(NOT s EQUAL 0)
  message(FATAL_ERROR "mktemp failed")
endif()
file(WRITE ${WORKDIR}/folder.txt "${short}\n")
set(outside ${WORKDIR})
set(WORKDIR ${short})
set(sw ${WORKDIR}/sw)
file(MAKE_DIRECTORY ${WORKDIR}/home ${sw} ${WORKDIR}/inst ${WORKDIR}/src/upd/ado)
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TERM} dumb)
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})

file(COPY ${PROGRAM} DESTINATION ${sw} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
get_filename_component(pname ${PROGRAM} NAME)
if(NOT pname STREQUAL "dorir-wx")
  file(RENAME ${sw}/${pname} ${sw}/dorir-wx)
endif()
file(WRITE ${WORKDIR}/new.sh "#!/bin/sh\necho \"started as $0 $*\" > '${WORKDIR}/started.txt'\n")
execute_process(COMMAND gzip -c ${WORKDIR}/new.sh OUTPUT_FILE ${sw}/dorir-wx.bin.Z RESULT_VARIABLE s)
if(NOT s EQUAL 0)
  message(FATAL_ERROR "gzip failed")
endif()
file(WRITE ${WORKDIR}/src/dorir.upd "1010 upd\n")
file(WRITE ${WORKDIR}/src/upd/ado/update "15jan2026\n")
file(WRITE ${WORKDIR}/inst/update "15jan2026\n")
file(WRITE ${WORKDIR}/job.do "sysdir set UPDATES \"${WORKDIR}/inst\"
update ado, from(src) into(sw)
update swap
display \"not reached\"
")
execute_process(COMMAND timeout -s KILL 60 ${PROGRAM} -q -b do job.do
                WORKING_DIRECTORY ${WORKDIR} OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE status)
file(READ ${WORKDIR}/job.log log)
if(NOT status EQUAL 0 OR NOT e STREQUAL "")
  message(FATAL_ERROR "status ${status}\n${e}\n${log}")
endif()
foreach(want "    1.  Verifying new executables" "        copying dorir-wx to dorir-wx.old"
             "(!) 4.  " "Dorir and automatically launch the new version.")
  string(FIND "${log}" "${want}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the log lacks \"${want}\":\n${log}")
  endif()
endforeach()
string(FIND "${log}" "not reached" at)
if(NOT at LESS 0)
  message(FATAL_ERROR "the session went on after update swap:\n${log}")
endif()
if(NOT EXISTS ${WORKDIR}/started.txt)
  message(FATAL_ERROR "the new program was not started\n${log}")
endif()
file(READ ${WORKDIR}/started.txt started)
if(NOT started STREQUAL "started as ${sw}/dorir-wx \n")
  message(FATAL_ERROR "the new program was started as: ${started}")
endif()
if(NOT EXISTS ${sw}/dorir-wx.old OR EXISTS ${sw}/dorir-wx.bin.Z OR EXISTS ${sw}/dorir-wx.bin)
  message(FATAL_ERROR "the folder after the swap is not as expected")
endif()
file(READ ${sw}/dorir-wx installed)
file(READ ${WORKDIR}/new.sh new)
if(NOT installed STREQUAL new)
  message(FATAL_ERROR "dorir-wx is not the staged program")
endif()

# The start-up notes announce a staged program in the system directory.
file(MAKE_DIRECTORY ${WORKDIR}/sys)
get_filename_component(repo ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
file(COPY ${repo}/sysdir/rorivir.100 DESTINATION ${WORKDIR}/sys)
file(WRITE ${WORKDIR}/note.do "display \"started\"\n")
foreach(staged OFF ON)
  if(staged)
    file(WRITE ${WORKDIR}/sys/dorir-wx.bin.Z "staged")
  endif()
  set(ENV{SYSDIR_DORIR} ${WORKDIR}/sys/)
  execute_process(COMMAND timeout -s KILL 60 ${PROGRAM} -b do note.do
                  WORKING_DIRECTORY ${WORKDIR} OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE status)
  unset(ENV{SYSDIR_DORIR})
  file(READ ${WORKDIR}/note.log log)
  string(FIND "${log}" "New executable previously downloaded; type -update swap- to install" at)
  if(NOT status EQUAL 0 OR (staged AND at LESS 0) OR (NOT staged AND NOT at LESS 0))
    message(FATAL_ERROR "start-up with staged=${staged}: status ${status}\n${e}\n${log}")
  endif()
endforeach()
set(WORKDIR ${outside})
remove_short_folder()
