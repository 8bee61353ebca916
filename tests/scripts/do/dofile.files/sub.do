* the arguments are the locals 1, 2, ... and all of them local 0
capture noisily error `1'
foreach a of local 0 {
    capture noisily error `a'
}
