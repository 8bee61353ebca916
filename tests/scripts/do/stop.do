* without nostop a do-file stops at its first failing line, and so does the caller
do inner
capture noisily error 103
