view clearmore
forvalues i = 1/40 {
display `i'
}
