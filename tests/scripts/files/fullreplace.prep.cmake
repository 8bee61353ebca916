# A source that cannot be copied under the run's file-size limit.
string(RANDOM LENGTH 40000 bulk)
file(WRITE ${WORKDIR}/bulk.txt "${bulk}")
# A zazi file whose translations do not fit.
set(zazi "{zazi}\n")
foreach(i RANGE 1 600)
  string(APPEND zazi "{com}. display ${i}\n{res}line ${i} of a file whose text is longer than the limit\n")
endforeach()
file(WRITE ${WORKDIR}/big.zazi "${zazi}")
