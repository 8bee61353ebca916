* The mark commands, assert and tsrevar: which observations they take from the in range, the
* if clause, the weight and the variable list
set obs 6
generate x = _n
replace x = . in 4
generate w = cond(_n == 2, 0, cond(_n == 5, 2.5, 1))
generate neg = cond(_n == 1, -1, 1)
generate str3 s = cond(_n == 6, "", "a")
program define show
    local out
    forvalues j = 1/`=_N' {
        local out `out' `=`1'[`j']'
    }
    display "`1':`out'"
end
* mark: the in range and the if clause together; a zero weight leaves the observation out
* unless zeroweight keeps it; the weight kinds check their values
mark m1 in 2/5 if x != 3
show m1
mark m2 [aweight=w]
show m2
mark m3 [aweight=w], zeroweight
show m3
capture noisily mark m4 [fweight=w]
capture noisily mark m5 [aweight=neg]
capture noisily mark m6 [w=neg]
mark m7 [iweight=neg]
show m7
* markout: the first variable is the marker, the others clear it where they are missing
markout m3 x
show m3
mark m8
markout m8 s, strok
show m8
markout m8
show m8
markout m8 s
show m8
* markin: the smallest range holding the marked observations, the whole range when they have a gap
markin if x > 2
display "`in'"
markin in 2/6 if x != 3
display "`in'"
markin if x > 1 & x != 5, name(gap)
display "`gap'"
markin if x > 10
display "`in'"
* marksample in a program: the caller's in range and if clause
program define ms
    syntax [varlist] [if] [in]
    marksample touse
    show `touse'
end
ms x in 2/5
ms w if x > 2
* assert over an in range; a constant assertion is looked at once
capture noisily assert x < 3 in 2/4 // message under test
if _rc != 9 error 9
capture noisily assert 0 in 2/4 // message under test
if _rc != 9 error 9
assert x != . in 1/3
* tsrevar: a lagged variable is missing outside the list's observations
generate t = _n
tsset t
tsrevar L.x
show `r(varlist)'
tsrevar x L.x, list
display "`r(varlist)'"
