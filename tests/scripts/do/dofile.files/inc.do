capture noisily error `1'
