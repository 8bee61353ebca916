* Round trips of every storage type and every missing value through save and use, the
* messages of save and use, and loading selected variables and observations.
* no variables: 111 unless emptyok; no observations: the note
save empty
save empty, emptyok
use empty, clear
display "`c(k)' " _N
generate x = 1
save zero
use zero, clear
display "`c(k)' " _N
set obs 30
generate byte b = _n - 4
generate int i = _n * 1000 - 4000
generate long l = _n * 70000000 - 1000000000
generate float f = _n / 3
generate double d = _n / 7 - 1e300 * (_n == 2)
generate str1 s1 = "a"
generate str8 s8 = "abcdefgh"
generate str244 s244 = "z"
* the 27 missing values in observations 4 .. 30 of every numeric variable
foreach v in b i l f d {
	replace `v' = . in 4
	forvalues k = 1/26 {
		replace `v' = .`=char(96 + `k')' in `=4 + `k''
	}
}
replace s8 = "" in 3
replace s1 = "" in 3
sort b i
_datasignature
local sig "`r(datasignature)'"
save all
* a second save without replace keeps the file
save all
save all, replace
replace b = 5 in 1
use all
use all, clear
display "$S_FN"
_datasignature
assert "`r(datasignature)'" == "`sig'"
assert b[1] == -3 & i[1] == -3000 & l[1] == -930000000 & f[1] == float(1/3) & d[1] == 1/7
assert d[2] == 2/7 - 1e300
assert b[4] == . & i[4] == . & l[4] == . & f[4] == . & d[4] == .
assert b[5] == .a & i[5] == .a & l[5] == .a & f[5] == .a & d[5] == .a
assert b[30] == .z & i[30] == .z & l[30] == .z & f[30] == .z & d[30] == .z
assert s1[3] == "" & s8[3] == "" & s8[1] == "abcdefgh" & s244 == "z"
* the old format: the same values from release 113
save old, oldformat
use old, clear
_datasignature
assert "`r(datasignature)'" == "`sig'"
* in and if select observations; a name alone completes with .dta
use in 5/10 using all, clear
assert _N == 6 & b[1] == .a
use if b < 3 using all, clear
assert _N == 3
* variables are loaded in file order, once each, from the file's names
* the sort order keeps the sort variables loaded up to the first one left out
use s8 b b using all, clear
display "`c(k)' " _N
display "`:sortedby'"
use i l b using all, clear
display "`:sortedby'"
use i using all, clear
display "[`:sortedby']"
use l-d using all in 1, clear
display "`c(k)' " _N
use zz using all, clear
display "`c(k)'"
use all in 31, clear
use nothere, clear
* release 113: first byte 113, 12-byte formats, a clock format stored as %15.0g
use all, clear
format d %tc
save old, oldformat replace
file open h using old.dta, read binary
file read h %1bu release
display release
file close h
_describe d using old
* save with only a comma writes to the file last used or saved
save, replace
display "$S_FN"
* observations without variables are saved as none, with a note: rows of no bytes cannot be
* told apart in a file
drop _all
set obs 5
save novars, emptyok
use novars, clear
display "`c(k)' " _N
