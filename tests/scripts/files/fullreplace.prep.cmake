# A source that cannot be copied under the run's file-size limit.
string(RANDOM LENGTH 40000 bulk)
file(WRITE ${WORKDIR}/bulk.txt "${bulk}")
