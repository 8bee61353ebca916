* merge: one to one and by key, _merge codes, update and replace, nokeep, uniqueness and the
* checks made before the file is opened.
set obs 7
generate id = _n
generate u = _n * 10
sort id
save using7
use id using using7 in 1/5, clear
generate m = -id
save master5
* one to one, 5 master and 7 using observations: 3 for 1-5, 2 for the added 6 and 7
merge using using7
display _N " " _merge[1] _merge[5] _merge[6] _merge[7] " " u[7] " " m[7]
use master5, clear
merge using using7, nokeep
display _N " " _merge[1] _merge[5]
* 7 master and 5 using observations: 1 for 6 and 7
use using7, clear
save using7b
use using7 in 1/5, clear
save using5
use using7b, clear
merge using using5, _merge(m2)
display m2[5] m2[6] m2[7]
* an existing _merge, unsorted master and using data
merge using using5
merge id using using5
sort id
merge id using using5, _merge(m3)
display _N " " m3[1] m3[6] m3[7]
* a match merge: master keys 1 1 4 9, using keys 1 4 4 5
use id using using7 in 1/4, clear
replace id = 1 in 2
replace id = 9 in 4
replace id = 4 in 3
generate a = _n * 100
sort id
save mm
use id using using7 in 1/4, clear
replace id = 4 in 2
replace id = 4 in 3
replace id = 5 in 4
generate b = _n
sort id
save uu
use mm, clear
merge id using uu
display _N
forvalues j = 1/6 {
	display id[`j'] " " a[`j'] " " b[`j'] " " _merge[`j']
}
* a merge that fails on the way leaves the master as it was
use mm, clear
merge id using uu, uniqusing
display _N " `c(k)'"
use mm, clear
merge id using uu, uniqmaster
use mm, clear
merge id using uu, unique
* update: a missing value is filled (4), an equal one gives 3, a different one 5 and stays
* unless replace
use mm, clear
generate b = . in 1
replace b = 1 in 2
replace b = 99 in 3
sort id
save mmb
merge id using uu, update
display b[1] " " _merge[1] " " b[2] " " _merge[2] " " b[3] " " _merge[3]
use mmb, clear
merge id using uu, update replace
display b[3] " " _merge[3]
use mmb, clear
merge id using uu, update replace uniqusing
display _N " `c(k)' " b[1] " " b[3]
* a key that is a string in one file and a number in the other, or absent from the using data
use mm, clear
merge a using uu
sort a
merge a using uu
generate str1 sid = "a"
sort sid
save ms
use uu, clear
generate sid = 1
sort sid
save us
use ms, clear
merge sid using us
* msginit names the key of the master's repeated values, and the using data's repeated key
* is still warned of
use mm, clear
merge id using uu, msginit
