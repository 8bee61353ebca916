capture noisily error 101
the last line has no line end: error 102