* The dataset's name in the Results title and Open Recent
set more off
quietly _headless title
display "`r(title)'"
set obs 2
generate x = 1
save d1
quietly _headless title
assert "`r(title)'" == "Results - `c(pwd)'/d1.dta"
save d2
quietly _headless title
assert "`r(title)'" == "Results - `c(pwd)'/d2.dta"
* the newest file is on top
quietly _headless recent
display r(n)
use d1, clear
quietly _headless recent
display r(n)
assert "`r(file1)'" == "`c(pwd)'/d1.dta"
drop _all
quietly _headless title
display "`r(title)'"
use d2
quietly _headless title
assert "`r(title)'" == "Results - `c(pwd)'/d2.dta"
* window menu add_recentfiles
window menu add_recentfiles "`c(pwd)'/d1.dta"
quietly _headless recent
assert "`r(file1)'" == "`c(pwd)'/d1.dta"
capture window menu add_recentfiles
display _rc
* Clear Menu empties the list
_headless choose recent "Clear Menu"
_headless menu recent
