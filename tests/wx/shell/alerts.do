* bigalert: the first sentence is the title, the rest the informative text
_headless bigalert 0 "The help system is busy." "Please try your request again later."
display r(answer)
_headless bigalert 0 "File mydata.dta not found." "Try again."
_headless bigalert 1 "Line one." "two" " " "three"
display r(answer)
* questions: 0 for Yes, 1 for No; nothing queued is Escape, No
_headless answer yes
_headless bigalert 3 "Uninstall package?"
display r(answer)
_headless answer no
_headless bigalert 5 "Uninstall package?"
display r(answer)
_headless bigalert 3 "Uninstall package?"
display r(answer)
* kinds outside 0-5 show nothing
_headless bigalert 7 "Nothing to see."
display r(answer)
_headless answer maybe
* files handed to the program are opened by the command their extension names
_headless open x.qqq
_headless open "help file.hlp"
_headless open "a.do"
_headless show command
_headless open "bad\`x'.do"
_headless open "bad\$x.do"
* changed data: the question before use; Cancel keeps everything, Don't Save clears
set obs 1
generate x = 1
_headless answer cancel
_headless open "a.dta"
_headless answer dontsave
_headless open "a.dta"
* quitting with changed data asks; Cancel leaves the session running
replace x = 2
_headless answer cancel
_headless quit
display "still here"
_headless answer dontsave
* ends the run
_headless quit
display "not reached"
