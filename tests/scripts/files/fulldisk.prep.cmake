# Inputs made outside the run's file-size limit: a file whose archive cannot fit under it and an
# archive that must survive a failed replacement.
string(RANDOM LENGTH 150000 bulk)
file(WRITE ${WORKDIR}/bulk.txt "${bulk}")
file(WRITE ${WORKDIR}/old.zip "the old archive\n")
# Small inputs of the readers that replace the data.
file(WRITE ${WORKDIR}/small.csv "a,b\n1,2\n3,4\n")
file(WRITE ${WORKDIR}/small.raw "1 2\n3 4\n")
