* --more-- pauses take their answers from the queue: space shows the next page, q stops
set more on
set pagesize 6
_headless more space q
forvalues i = 1/20 {
display `i'
}
* with nothing queued the pause says so and stops (q)
forvalues i = 1/8 {
display `i'
}
* Break at the third pump from now stops a wait that pumps
_headless break after 3
sleep 5000
display "after break"
_headless more frob
_headless break after 0
* a pause in a _headless word's output with nothing queued: no key of it is left
* in front of the next line
set pagesize 4
window menu append submenu kvUser "Many"
forvalues i = 1/8 {
window menu append item Many "Item `i'" "display `i'"
}
_headless menu kvUser
display "next line"
