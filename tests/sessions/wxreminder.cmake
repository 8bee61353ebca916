# DorirWX's update reminder over two starts that share a home directory (the headless backend,
# the reminder's OK clicked by the first line): its default answer, "Check for updates now",
# counts as a check, whatever the check finds (this build names no download site), so that the
# second start shows no reminder; once the interval has passed since the stored check it comes
# again.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home)
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TERM} dumb)
set(ENV{DORIRWX_BACKEND} headless)
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})
unset(ENV{DORIR_HOME_SITE})
set(rc ${WORKDIR}/home/.dorir10/console/dorir10.rc)

# A start (not -q: the reminder is asked only then), the reminder answered with OK when it
# comes; out.
function(start)
  file(WRITE ${WORKDIR}/input.txt "_headless win updateprompt click ok\ndisplay \"session\"\nexit, clear\n")
  execute_process(COMMAND timeout -s KILL 60 ${PROGRAM}
                  INPUT_FILE ${WORKDIR}/input.txt
                  WORKING_DIRECTORY ${WORKDIR}
                  OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE s)
  if(NOT s EQUAL 0)
    message(FATAL_ERROR "status ${s}\n${e}\n${o}")
  endif()
  set(out "${o}" PARENT_SCOPE)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/texts.cmake)

start()
expect("win> _headless win updateprompt click ok" "the first start asks")
expect("unable to check for update; no download site is configured." "the check says why it found nothing")
file(STRINGS ${rc} stored REGEX "^set_w update_query_date ")
if(NOT stored MATCHES "^set_w update_query_date [0-9][0-9] [A-Z][a-z][a-z] [0-9][0-9][0-9][0-9]$")
  message(FATAL_ERROR "the answered reminder stored no check: \"${stored}\"")
endif()

start()
refuse("win> _headless win updateprompt" "the second start asks again")
refuse("unable to check for update" "the second start checks again")
expect("\nsession\n" "the second start runs its lines")

# A check older than the interval (7 days): the reminder comes again.
file(READ ${rc} prefs)
string(REGEX REPLACE "set_w update_query_date [^\n]*" "set_w update_query_date 01 Jan 2001" prefs "${prefs}")
file(WRITE ${rc} "${prefs}")
start()
expect("win> _headless win updateprompt click ok" "a start after the interval asks")
