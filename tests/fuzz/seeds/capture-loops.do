* capture keeps the code of the loops it runs.
capture forvalues i = 1/2 {
    error 459
}
assert _rc == 459
capture foreach x in a b {
    error 459
}
assert _rc == 459
capture noisily while 1 {
    error 459
}
assert _rc == 459
capture forvalues i = 1/x {
}
assert _rc == 198
