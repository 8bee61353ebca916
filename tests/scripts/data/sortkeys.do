* A key that repeats an earlier one adds nothing to an order: the
* sorted-by list names each variable once, whichever path sets it, so that
* what is saved with the data reads back (a list naming a variable twice
* made files that use, describe and append refused as corrupt, and a
* restore that lost the data).
set obs 5
generate x = 6 - _n
generate y = mod(_n, 2)
generate long id = _n
program define showsort
	args label
	display "`label': sorted by [`: sortedby']"
end
* each path that sorts with a repeated key records each key once: the
* sort, the by prefix's sort, the sort by an index variable (the index
* leaves the list after the keys, also when it is one of them)
sort x x
showsort "sort x x"
sort y x y x
showsort "sort y x y x"
sort x x, stable
showsort "sort x x, stable"
bysort y y: generate n1 = _n
showsort "bysort y y"
bysort y x (y x id): generate n2 = _n
showsort "bysort y x (y x id)"
generate long ix = 6 - _n
sort x x, index(ix)
showsort "sort x x, index(ix)"
sort x, index(x)
showsort "sort x, index(x)"
* a by list may repeat a variable the data are sorted by; one they are
* not sorted by after it is still refused
sort y
by y y: generate n3 = _N
assert n3 == cond(y, 3, 2)
capture noisily by y y x: generate n4 = _n
* the order saved reads back, by use, describe using, append and merge; a
* merge's repeated key is its key once
sort y x y
save sk, replace
use sk, clear
showsort "use"
describe using sk, varlist short nodate
display "describe using: sorted by [`r(sortlist)']"
append using sk
assert _N == 10
use sk, clear
merge y x x using sk, unique
assert _merge == 3 & _N == 5
* preserve and restore bring back the data and their order, and so does
* an XML document
sort x x
preserve
drop _all
restore
assert _N == 5 & x[1] == 1
showsort "restore"
xmlsave skx, replace
xmluse skx, clear
showsort "xmluse"
