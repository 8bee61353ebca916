# The temporary directory cannot be used at first, run as root too: its parent, blocker, is a
# file (the do-file makes it a folder, and then the directory in it). The name is relative, so
# that the messages read the same wherever the test runs.
set(ENV{TMPDIR} blocker/tmp)
file(WRITE ${WORKDIR}/blocker "a file, not a folder\n")
