# Devices named where a do-file is expected, through links: one that never ends a line and
# one that is empty; and a directory.
file(CREATE_LINK /dev/zero ${WORKDIR}/zero.do SYMBOLIC)
file(CREATE_LINK /dev/null ${WORKDIR}/null.do SYMBOLIC)
file(MAKE_DIRECTORY ${WORKDIR}/dir.do)
