* Lines typed on a pipe that the command line cannot hold as they came (the test's preparation
* puts a NUL byte after the 3 below and 170,000 blanks into the long lines). A NUL is dropped
* and the whole line runs: drop if id <= 3 & 0 drops nothing.
set obs 10
generate id = _n
drop if id <= 3@NUL@ & 0
count
* A line longer than the command line is refused whole ("input too long", r(1004)): cut where
* the command line ends it would drop two observations, its condition's last part lost.
drop if id < 3 @LONG@& id > 99999999
count
display "the session goes on"
* In a loop being typed, a refused line ends what is typed of it: the loop does not run.
forvalues i = 1/2 {
drop in 1 @LONG@if 0
}
count
