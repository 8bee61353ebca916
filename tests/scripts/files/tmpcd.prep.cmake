# The temporary directory named relatively, as a user may set TMPDIR=td in a folder of their
# own: td and sub, the folder the do-file changes to, stand in the working folder.
set(ENV{TMPDIR} td)
file(MAKE_DIRECTORY ${WORKDIR}/td ${WORKDIR}/sub)
