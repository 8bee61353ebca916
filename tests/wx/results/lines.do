set more off
display "one"
display "two"
_headless lines 3
_headless lines 999999999
* _headless lines N reads the lines the Results window holds before this command's echo: those
* it no longer holds, or never had, are one line of their number, so that a count of any size
* answers at once (the lines above: nothing before them here)
* the window's store full, most of the lines below long gone from it
forvalues i = 1/3000 {
    quietly display "line `i'"
}
display "last"
_headless lines 2
