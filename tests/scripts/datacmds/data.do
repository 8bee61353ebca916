* variable order: _move and order
set obs 1
generate a = 1
generate b = 2
generate c = 3
generate d = 4
sort b c
_move a c
display "`:sortedby'"
describe, short varlist nodate
display "`r(varlist)' | `r(sortlist)'"
_move d b
order c a
describe, short varlist nodate
display "`r(varlist)'"
order a a
describe, short varlist nodate
display "`r(varlist)'"
capture noisily _move a
display _rc
capture noisily _move a b c
display _rc
* compress: the smallest type that holds the values
drop _all
set obs 3
generate double x = _n
replace x = . in 3
generate float f = 1.5
generate long l = 70000
generate int i = 5
generate double big = 40000
generate str20 s = "seven77"
generate str5 s5 = "five5"
generate allmiss = .
label variable x "the x"
compress
describe
display x[1] " " x[2] " " x[3]
* describe: numbers, full names, notes, the changed note
generate averyveryveryverylongname = 1
char x[note0] 1
char x[note1] "a note"
label data "A data label"
describe x averyveryveryverylongname, numbers
describe x averyveryveryverylongname, fullnames
describe
display r(N) " " r(k) " " r(width) " " r(changed)
capture noisily describe, numbers fullnames
display _rc
save d1, replace
describe, short nodate
display r(changed)
* drop, keep, rename, count
drop if x > 5
drop if x == 1
count
display r(N)
count if x == .
keep in 1
count
capture noisily drop
display _rc
capture noisily drop x if x == 1
display _rc
capture noisily rename x y z
display _rc
capture noisily rename x
display _rc
capture noisily rename x i
display _rc
rename x y
describe y
keep y i
describe, short varlist nodate
display "`r(varlist)'"
keep y i
drop y i
describe, short nodate
display r(changed)
* by: drop reports one total; count prints per group
set obs 6
generate g = cond(_n <= 3, 1, 2)
generate v = _n
sort g
by g: drop if v == 1 | v == 5
by g: count
display _N
* expand
drop _all
set obs 3
generate n = 2.4 in 1
replace n = -3 in 2
replace n = 0.4 in 3
generate id = _n
expand n
list
expand 1
capture noisily expand
display _rc
expand 2 if id == 3
display _N
* after an estimation the sample marker "(e)" is neither counted in r(k) and r(width) (once
* each) nor named in r(varlist), unless all is given
generate y = _n
quietly regress y n
describe, short varlist nodate
display r(k) " " r(width) " [`r(varlist)'] [`:r(scalars)']"
describe, short varlist nodate all
display r(k) " " r(width) " [`r(varlist)']"
