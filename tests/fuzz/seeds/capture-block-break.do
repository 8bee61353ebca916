* A loop inside a captured block that only Break ends: the block takes its own lines to its
* closing brace and the do-file goes on.
capture {
    while 1 {
    }
    display "rest of the block"
}
display _rc
capture {
    forvalues i = 1/3 {
        foreach x in a b {
            while 1 {
            }
        }
    }
}
display _rc
