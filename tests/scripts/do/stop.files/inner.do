capture noisily error 101
error 102
capture noisily error 103
