# A keyword file whose last record ends with the file, no line end after its last line (an editor
# of the repository's files would add one).
file(WRITE ${WORKDIR}/noend.key ".e [D] first\n.k ending\n\n.e [D] last\n.t No final line end\n.k ending")
