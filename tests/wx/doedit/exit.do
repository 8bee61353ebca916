* exit with an editor's text unsaved asks first, typed and from a do-file
* that ends the program with the DORIR option; Cancel is a Break and the
* session goes on, Don't Save ends it
set more off
doedit
_headless focus doedit text
_headless type display 1
_headless answer cancel
exit, clear
display "still here"
_headless answer cancel
do ends
display "still here"
_headless answer dontsave
* ends the run
do ends
display "not reached"
