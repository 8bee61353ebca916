* Temporary files while the temporary directory (TMPDIR, blocker/tmp: tmpfolder.prep.cmake)
* cannot be used: each fails, naming the directory and why, and they work again as soon as the
* directory can be used, without a new session.
set obs 3
generate x = _n
capture noisily preserve
display _rc
tempfile t
capture noisily save `t'
display _rc
capture noisily file open fh using `t', write replace
capture noisily log using `t', text replace
capture noisily use `t', clear
display _rc
* blocker becomes a folder, still without tmp in it
erase blocker
mkdir blocker
capture noisily preserve
display _rc
* the directory is there: everything works, and the data are those of before
mkdir blocker/tmp
preserve
replace x = 0
restore
assert x == _n
tempfile t2
quietly save `"`t2'"'
use `"`t2'"', clear
assert x == _n
file open fh using `"`t2'"', write replace
file write fh "written" _n
file close fh
type `"`t2'"'
* a name given while the directory could not be used stays unusable, and says so
capture noisily save `t', replace
display _rc
* one private folder stands in the temporary directory while the session runs, and goes with it
* (tmpfolder.check.cmake)
!ls blocker/tmp | wc -l
