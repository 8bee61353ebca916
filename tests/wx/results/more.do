* --more-- follows the Results window's size: a page is its rows less two; the --more-- line
* stored in the window is replaced by what comes next
set more on
_headless show results
_headless more space return q
forvalues i = 1/60 {
display `i'
}
_headless lines 4
* text waiting in the Command window: no pause
_headless type summarize
forvalues i = 1/30 {
display `i'
}
_headless key escape
* q at the pause breaks in
_headless resize results 578 200
_headless show results
_headless more q
forvalues i = 1/20 {
display `i'
}
