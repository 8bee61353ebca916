* The temporary directory named relatively (TMPDIR=td: tmpcd.prep.cmake) is one folder for the
* whole session, whatever cd does: the preserved copy and a temporary file saved before a cd are
* found after it, new ones are made there, and all of them go when the session ends
* (tmpcd.check.cmake).
set obs 3
generate x = _n
tempfile t
quietly save `"`t'"'
preserve
replace x = 0
quietly cd sub
restore
assert x == _n & _N == 3
use `"`t'"', clear
assert x == _n
tempfile t2
quietly save `"`t2'"'
use `"`t2'"', clear
assert x == _n
* c(tmpdir) is that folder as an absolute path, here too
assert substr(c(tmpdir), 1, 1) == "/" & substr(c(tmpdir), -3, .) == "/td"
* a preserved copy removed by hand: restore fails, saying so, and the data in memory, their
* name and changed state stay as they are; the preservation ends with its copy
quietly save kept, replace
preserve
replace x = 10 * x
!rm ../td/dorir-*/S_*
capture noisily restore
display _rc
assert x == 10 * _n & _N == 3
assert c(changed) == 1 & substr(c(filename), -8, .) == "kept.dta"
capture noisily restore
display _rc
* preserve and restore work again
preserve
drop x
restore
assert x == 10 * _n
