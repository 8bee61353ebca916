* the sort order after set obs adds observations: the sorted-by list keeps
* the variables by which the new observations (. and "") sort where they
* stand, and ends before the first by which they sort before the last one
* ("" sorts before every other text, . before .a to .z)
set obs 3
generate str2 s = cond(_n == 1, "", "b")
sort s
set obs 5
display "`:sortedby'"
capture by s: generate long N = _N
assert _rc == 5
bysort s: generate long N = _N
assert N == cond(s == "", 3, 2)
list, sepby(s)
bysort s: keep if _n == 1
assert _N == 2 & s[1] == "" & s[2] == "b"
* numbers: a . after .z breaks the order, a . after 1 does not
drop _all
set obs 3
generate x = cond(_n == 1, 1, cond(_n == 2, ., .z))
sort x
set obs 4
display "`:sortedby'"
bysort x: generate long N = _N
assert N == cond(x == ., 2, 1)
drop _all
set obs 2
generate x = _n
sort x
set obs 4
display "`:sortedby'"
by x: generate long N = _N
assert N == cond(x == ., 2, 1)
* several variables: after observations that hold 1 1 "q" and 1 2 "q" and a
* third that holds a b t, sorted by a b t, set obs adds . . "": the list
* keeps the variables before the first in which the new one holds less,
* and all of them after one in which it holds more, or when it holds the
* same in each
program define addone
    args a b t expect
    drop _all
    quietly set obs 3
    quietly generate a = cond(_n < 3, 1, `a')
    quietly generate b = cond(_n < 3, _n, `b')
    quietly generate str1 t = cond(_n < 3, "q", "`t'")
    sort a b t
    quietly set obs 4
    local got : sortedby
    display `"`a' `b' "`t'": `got'"'
    assert "`got'" == "`expect'"
end
addone 2 3 q "a b t"
addone . 3 q "a b t"
addone . . q "a b"
addone . .a q "a"
addone .z 3 q ""
addone . . "" "a b t"
* no observations before: every one added is the same
drop _all
generate str3 s = ""
generate y = .
sort s y
set obs 3
display "`:sortedby'"
* a file saved after such a set obs claims no order it does not have: merge
* refuses it as unsorted instead of matching the wrong observations, and
* matches it once sorted
drop _all
set obs 2
generate str1 s = cond(_n == 1, "b", "c")
generate u = _n
sort s
set obs 3
replace u = 3 in 3
save using1
use using1, clear
display "`:sortedby'"
drop _all
set obs 3
generate str1 s = cond(_n == 1, "", cond(_n == 2, "b", "c"))
generate m = _n
sort s
save master1
capture noisily merge s using using1
assert _rc == 5
use using1, clear
sort s
save using1, replace
use master1, clear
merge s using using1
assert _N == 3 & _merge == 3
assert u == cond(s == "", 3, cond(s == "b", 1, 2))
