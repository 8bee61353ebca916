* Lines of standard input that the Command window cannot take as they came (the preparation of
* script/console/typedlines makes them: a NUL byte after the 3 below, 170,000 blanks in the long
* line). The NUL is dropped before the line is typed, and the whole line runs.
set obs 10
generate id = _n
drop if id <= 3@NUL@ & 0
count
* A line longer than the command line is not typed at all: "input too long", r(1004), and the
* lines after it run as typed.
drop if id < 3 @LONG@& id > 99999999
count
display "the session goes on"
