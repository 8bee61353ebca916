* the close boxes of the windows with changed data: every window but the Results window goes
* alone, without a question
set obs 3
generate x = _n
_headless close Review
_headless close Variables
_headless close Command
display "still here"
* the Results window's close box is the Quit request: unanswered, its question is cancelled
* and every window stays
_headless close Results
display "the Results window stays"
_headless show windows
* Don't Save types the exit command
_headless answer dontsave
* ends the run
_headless close Results
display "not reached"
