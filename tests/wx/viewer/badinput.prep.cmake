# Inputs the repository should not hold: a help file of every byte but NUL, without line ends
# in its last part, and a file whose one line is a megabyte long.
set(bytes "")
foreach(i RANGE 1 255)
  string(ASCII ${i} c)
  string(APPEND bytes "${c}")
endforeach()
file(WRITE ${WORKDIR}/vwbin.kvhlp "{zazi}\n${bytes}${bytes}")
string(REPEAT "0123456789abcdef" 65536 line)
file(WRITE ${WORKDIR}/vwbig.txt "${line}\nend\n")
