* The toolbar's more button is on only while output waits at --more--, and answers as space
set more on
_headless resize results 578 300
_headless toolbar
_headless more button q
forvalues i = 1/40 {
display `i'
}
_headless toolbar
* pressed while no output waits, the button (off) does nothing: the next pause takes q
_headless toolbar press 11
_headless more q
forvalues i = 1/20 {
display `i'
}
