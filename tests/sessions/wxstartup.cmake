# DorirWX's own start-up (over the headless backend): its options (a bad value or -h writes its
# usage text on standard output and ends with status 1; the letters it does not know are
# ignored), its notes, the system macros that name the operating system, and the alert at the
# end of a batch job, which names the job and its log (written into the log over the headless
# backend), unless the job was started with -e or from a remote host.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home/.dorir10/console ${WORKDIR}/home/Documents)
file(WRITE ${WORKDIR}/home/.dorir10/console/dorir10.rc "set_w update_query 0\n")
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TERM} dumb)
set(ENV{DORIRWX_BACKEND} headless)
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})
unset(ENV{REMOTEHOST})
file(WRITE ${WORKDIR}/job.do "display 6*7\n")
file(WRITE ${WORKDIR}/broken.do "display 1\nerror 1\n")

# Runs DorirWX with the arguments (a list) and input on standard input; out, status.
function(run args input)
  file(WRITE ${WORKDIR}/input.txt "${input}")
  execute_process(COMMAND ${PROGRAM} ${args}
                  INPUT_FILE ${WORKDIR}/input.txt
                  WORKING_DIRECTORY ${WORKDIR}
                  OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE s)
  set(out "${o}" PARENT_SCOPE)
  set(err "${e}" PARENT_SCOPE)
  set(status "${s}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/texts.cmake)

set(usage "
dorir:  usage:  dorir [-h -k# -m# -q -s -b -e] [\"dorir command\"]
        where:
                -h    show this display
                -k#   set data memory to #k, default is 1024
                -m#   set data memory to #m, -m1 same as -k1024
                -q    suppress logo, initialization messages
                -s    \"batch\" mode creating .zazi log
                -b    \"batch\" mode creating .log file
                -e    \"batch\" mode creating .log file, exit without prompting
")

# -h, and a value out of range or not a number: the usage text, nothing else.
foreach(opt -h -H -d9 -d11001 -dx -k9 -m0 -v2047 -v32768 -ox)
  run("-q;${opt}" "")
  if(NOT out STREQUAL usage OR NOT status EQUAL 1 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${opt}: status ${status}, standard error \"${err}\", output:\n${out}")
  endif()
endforeach()

# Accepted: -d sets the matrix size, -x, -$ and letters the program does not know are ignored,
# a process serial number makes the documents folder the working directory.
run("-q;-d10;-x;-$;-c;-l;-zz;-o5;-K2048;-psn_0_4242" "display c(matsize)\ndisplay c(memory)\npwd\nexit, clear\n")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "accepted options: status ${status}\n${err}\n${out}")
endif()
refuse("usage:" "accepted options")
expect("\n10\n" "-d10 sets the matrix size")
expect("\n2097152\n" "-K2048 is -k2048")
expect("${WORKDIR}/home/Documents" "-psn makes the documents folder the working directory")

# The system macros: the operating system and its version.
run("-q" "display c(os)\ndisplay \"[\" c(osdtl) \"]\"\ndisplay (\"$S_OSDTL\" == c(osdtl))\nexit, clear\n")
expect("\nMacOSX\n" "c(os)")
if(NOT out MATCHES "\\[System [0-9]+\\.[0-9]+\\.[0-9]+\\]")
  message(FATAL_ERROR "c(osdtl) is the system's version:\n${out}")
endif()
expect("\n1\n" "c(osdtl) is S_OSDTL")

# A batch job: the notes of this program, then the job, then the alert naming the job and its log.
run("-b;do;job.do" "")
file(READ ${WORKDIR}/job.log log)
set(out "${log}")
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "-b: status ${status}, standard error ${err}\n${log}")
endif()
expect("      1.  (-set memory-) 10.00 MB allocated to data\n" "the memory note")
expect("      2.  (-set maxvar-) 5000 maximum variables\n" "the maxvar note")
expect("      3.  Dorir running in batch mode\n" "the batch note")
refuse("Command line editing" "the terminal program's note")
expect("\n42\n" "the job ran")
expect("alert: job.do has completed.\n  info: Output has been saved in the file ${WORKDIR}/job.log\n" "the alert at the end")
run("-q;-b;do;broken.do" "")
file(READ ${WORKDIR}/broken.log out)
expect("alert: broken.do has been canceled.\n  info: Output has been saved in the file ${WORKDIR}/broken.log\n"
       "a job broken off")
# -e, or -b from a remote host: no alert.
run("-q;-e;do;job.do" "")
file(READ ${WORKDIR}/job.log out)
expect("\n42\n" "-e runs the job")
refuse("alert:" "-e ends without the alert")
set(ENV{REMOTEHOST} far.example)
run("-q;-b;do;job.do" "")
unset(ENV{REMOTEHOST})
file(READ ${WORKDIR}/job.log out)
expect("\n42\n" "-b from a remote host runs the job")
refuse("alert:" "-b from a remote host ends without the alert")

# The site folder of this program is ado/site inside its system directory (the terminal
# program's is ado beside it): a system directory of its own, its base folder the checkout's,
# with a command in each of the two places; the ado path runs the one inside, and sysdir lists
# that folder.
set(inst ${WORKDIR}/inst)
file(MAKE_DIRECTORY ${inst}/sys/ado/site/w ${inst}/ado/w)
file(COPY ${CMAKE_CURRENT_LIST_DIR}/../../sysdir/rorivir.100 DESTINATION ${inst}/sys)
file(CREATE_LINK ${CMAKE_CURRENT_LIST_DIR}/../../sysdir/ado/base ${inst}/sys/ado/base SYMBOLIC)
file(WRITE ${inst}/sys/ado/site/w/whichsite.ado "program whichsite\ndisplay \"ran from ado/site\"\nend\n")
file(WRITE ${inst}/ado/w/whichsite.ado "program whichsite\ndisplay \"ran from the folder beside\"\nend\n")
set(ENV{SYSDIR_DORIR} ${inst}/sys/)
run("-q" "whichsite\nsysdir\ndisplay c(sysdir_site)\nexit, clear\n")
unset(ENV{SYSDIR_DORIR})
expect("\nran from ado/site\n" "the ado path's SITE")
refuse("ran from the folder beside" "the ado path's SITE")
expect("\n    SITE:  ${inst}/sys/ado/site/\n" "the sysdir listing")
expect("\n${inst}/sys/ado/site/\n" "c(sysdir_site)")
