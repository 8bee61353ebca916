* Quit with changed data, answered Save, on a full disk: the save
* fails, and the exit that the Quit request typed keeps the data
set obs 200000
generate double x = _n
generate double y = 2 * _n
_headless answer save
_headless panel "big.dta"
_headless close Results
display "still here with " _N " observations, changed " c(changed)
* Don't Save ends the session
_headless answer dontsave
* ends the run
_headless close Results
display "not reached"
