# Files a test run replaces, for NAME.prep.cmake and NAME.check.cmake: replaced_plant writes
# each file private (mode 0600) and, where the test may give it away (run as root), another
# user's (uid and gid 65534), and lists them in WORKDIR/replaced.list; replaced_check fails
# unless every listed file was replaced (it no longer begins "the old") and kept its mode and,
# run as root, its owner and group.
execute_process(COMMAND id -u OUTPUT_VARIABLE replaced_uid OUTPUT_STRIP_TRAILING_WHITESPACE)

function(replaced_plant)
  file(WRITE ${WORKDIR}/replaced.list "${ARGN}")
  foreach(f ${ARGN})
    file(WRITE ${WORKDIR}/${f} "the old ${f}\n")
    file(CHMOD ${WORKDIR}/${f} PERMISSIONS OWNER_READ OWNER_WRITE)
    if(replaced_uid STREQUAL "0")
      execute_process(COMMAND chown 65534:65534 ${WORKDIR}/${f})
    endif()
  endforeach()
endfunction()

function(replaced_check)
  file(READ ${WORKDIR}/replaced.list files)
  set(bad "")
  foreach(f ${files})
    execute_process(COMMAND stat -c "%a %u:%g" ${WORKDIR}/${f} OUTPUT_VARIABLE got OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(want "600 65534:65534")
    if(NOT replaced_uid STREQUAL "0")
      string(REGEX REPLACE " .*" "" got "${got}")
      set(want "600")
    endif()
    file(READ ${WORKDIR}/${f} text LIMIT 16)
    if(NOT got STREQUAL want OR text MATCHES "^the old")
      string(APPEND bad "  ${f}: ${got} (want ${want}), begins \"${text}\"\n")
    endif()
  endforeach()
  if(NOT bad STREQUAL "")
    message(FATAL_ERROR "replaced files that did not keep their mode and owner, or were not replaced:\n${bad}")
  endif()
endfunction()
