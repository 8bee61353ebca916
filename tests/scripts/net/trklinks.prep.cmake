# Installation directories whose tracking file or letter subfolder is not what the installer
# writes: a link to a file outside (whose bytes look like a tracking file), a folder, a dangling
# link, and a letter subfolder that is a link to a folder outside. Each gets its own directory so
# that the do-file chooses one with sysdir set PLUS.
file(WRITE ${WORKDIR}/outside/victim.trk "* 00000007\n*! version 1.0.0\n* Do not erase or edit this file\n* It is used by Dorir to track the ado and help\n* files you have installed.\n\n")
file(MAKE_DIRECTORY ${WORKDIR}/outside/g ${WORKDIR}/tree/linked ${WORKDIR}/tree/folder ${WORKDIR}/tree/dangling ${WORKDIR}/tree/letter)
file(CREATE_LINK ${WORKDIR}/outside/victim.trk ${WORKDIR}/tree/linked/dorir.trk SYMBOLIC)
file(MAKE_DIRECTORY ${WORKDIR}/tree/folder/dorir.trk)
file(CREATE_LINK ${WORKDIR}/outside/nothing.trk ${WORKDIR}/tree/dangling/dorir.trk SYMBOLIC)
file(CREATE_LINK ${WORKDIR}/outside/g ${WORKDIR}/tree/letter/g SYMBOLIC)
