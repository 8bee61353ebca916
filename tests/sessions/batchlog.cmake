# A batch job whose log cannot be written whole (a full disk: here the shell's file-size limit,
# at 0 and at 8 KB, for a job that prints more): what was written stays, the loss is reported
# on standard error naming the log, and the program ends with status 1; a job whose log is whole
# ends with 0 and nothing on standard error. Both programs, the text log (-b) and the zazi log
# (-s), a job that ends by itself and one that ends the program with exit. Then the names the
# shell hands over as one word though they hold a blank: the do-file "mon essai.do" runs, with
# `, nostop` after it too, and its log is "mon essai.log" (not mon.log).
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home ${WORKDIR}/tmp)
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TMPDIR} ${WORKDIR}/tmp)
set(ENV{TERM} dumb)
set(ENV{DORIRWX_BACKEND} headless)
set(ENV{CUPS_SERVER} ${WORKDIR}/no-printing-system.sock)
unset(ENV{KORVITMP})
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})
file(WRITE ${WORKDIR}/long.do "forvalues i = 1/3001 {\n    display \"line `i'\"\n}\n")
file(WRITE ${WORKDIR}/ends.do "forvalues i = 1/3001 {\n    display \"line `i'\"\n}\nexit, clear\n")

# Runs program with args under a file-size limit of blocks of 512 bytes ("" for none).
function(job program blocks args)
  set(launch "")
  if(NOT blocks STREQUAL "")
    set(launch /bin/sh -c "ulimit -f ${blocks} && exec \"$0\" \"$@\"")
  endif()
  execute_process(COMMAND ${launch} ${program} ${args}
                  INPUT_FILE /dev/null WORKING_DIRECTORY ${WORKDIR}
                  OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE s)
  set(err "${e}" PARENT_SCOPE)
  set(status "${s}" PARENT_SCOPE)
endfunction()

foreach(program ${PROGRAM} ${WXPROGRAM})
  get_filename_component(pname ${program} NAME)
  foreach(run "-q;-b;do;long.do|long.log" "-q;-s;do;long.do|long.zazi" "-q;-b;do;ends.do|ends.log")
    string(REPLACE "|" ";" parts "${run}")
    list(GET parts -1 log)
    list(REMOVE_AT parts -1)
    foreach(blocks 0 16)
      file(REMOVE ${WORKDIR}/${log})
      job(${program} ${blocks} "${parts}")
      set(what "${pname} ${parts} under ulimit -f ${blocks}")
      if(NOT status EQUAL 1 OR NOT err STREQUAL "unable to write `${WORKDIR}/${log}'\n")
        message(FATAL_ERROR "${what}: status ${status}, standard error \"${err}\"")
      endif()
      file(SIZE ${WORKDIR}/${log} size)
      math(EXPR limit "${blocks} * 512")
      if(NOT size EQUAL limit)
        message(FATAL_ERROR "${what}: the log holds ${size} bytes, not what fitted (${limit})")
      endif()
    endforeach()
    file(REMOVE ${WORKDIR}/${log})
    job(${program} "" "${parts}")
    file(STRINGS ${WORKDIR}/${log} last REGEX "line 3001")
    if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR last STREQUAL "")
      message(FATAL_ERROR "${pname} ${parts} with room: status ${status}, standard error \"${err}\"")
    endif()
  endforeach()
endforeach()

# Each run: its arguments, the log it must leave, a text the log must hold, one it must not (- for
# none) and its exit status. The do-file stops at its error unless nostop is given; an argument
# with a blank after the do-file's name reaches it as one argument; a whole command given as one
# argument runs as it did.
file(WRITE "${WORKDIR}/mon essai.do" "display \"first\"\nnosuchcommand\ndisplay \"after the error\"\n")
file(WRITE ${WORKDIR}/args.do "display \"<`1'> <`2'>\"\n")
set(runs
  "-q|-b|do|mon essai.do=mon essai.log=unrecognized command=after the error=1"
  "-q|-b|do|mon essai.do,|nostop=mon essai.log=after the error=-=0"
  "-q|-b|do|mon essai.do|,|nostop=mon essai.log=after the error=-=0"
  "-q|-s|do|mon essai.do,|nostop=mon essai.zazi=after the error=-=0"
  "-q|-b|mon essai.do=mon essai.log=unrecognized command=after the error=1"
  "-q|-b|do|args.do|a b|c=args.log=<a b> <c>=-=0"
  "-q|-b|do args.do x y=args.log=<x> <y>=-=0")
foreach(program ${PROGRAM} ${WXPROGRAM})
  get_filename_component(pname ${program} NAME)
  foreach(run ${runs})
    string(REPLACE "=" ";" fields "${run}")
    list(GET fields 0 args)
    list(GET fields 1 log)
    list(GET fields 2 holds)
    list(GET fields 3 lacks)
    list(GET fields 4 want)
    string(REPLACE "|" ";" args "${args}")
    file(REMOVE "${WORKDIR}/${log}" ${WORKDIR}/mon.log ${WORKDIR}/mon.zazi ${WORKDIR}/dorir.log)
    job(${program} "" "${args}")
    set(what "${pname} ${args}")
    if(NOT status EQUAL want OR NOT err STREQUAL "")
      message(FATAL_ERROR "${what}: status ${status} (not ${want}), standard error \"${err}\"")
    endif()
    foreach(wrong mon.log mon.zazi dorir.log)
      if(EXISTS ${WORKDIR}/${wrong})
        message(FATAL_ERROR "${what}: the log is ${wrong}, not ${log}")
      endif()
    endforeach()
    if(NOT EXISTS "${WORKDIR}/${log}")
      message(FATAL_ERROR "${what}: no log ${log}")
    endif()
    file(READ "${WORKDIR}/${log}" text)
    string(FIND "${text}" "${holds}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what}: ${log} lacks \"${holds}\":\n${text}")
    endif()
    if(NOT lacks STREQUAL "-")
      string(FIND "${text}" "${lacks}" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "${what}: ${log} holds \"${lacks}\", past the do-file's error:\n${text}")
      endif()
    endif()
  endforeach()
endforeach()
