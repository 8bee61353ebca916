* preserve and restore: the data, their file name and changed state come back; one level at a
* time; restore, preserve keeps the preservation; restore, not drops it; a program's
* preservation is restored when the program ends.
set obs 3
generate x = _n
save pres
use pres, clear
preserve
replace x = 0
generate y = 1
display "`c(k)' " x[1] " `c(changed)'"
preserve
restore
display "`c(k)' " x[1] " $S_FN `c(changed)'"
restore
preserve
replace x = 5
restore, preserve
display x[1]
replace x = 6
restore
display x[1]
restore
preserve, changed
replace x = 7
restore
display x[1] " `c(changed)'"
preserve
replace x = 8
restore, not
display x[1]
restore
program define changes
	preserve
	replace x = -1
	display "inside " x[1]
end
changes
display "after " x[1]
* the preserved copy gone: restore names that cause (not memory), the data in memory stay as
* they are, and the preservation ends so that preserve works again
preserve
replace x = 9
tempfile t
!find "$(dirname `t')" -type f -delete
restore
display _N " `c(k)' " x[1]
restore
preserve
restore
