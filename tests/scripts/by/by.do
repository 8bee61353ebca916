* data: g = 2 1 2 1 2 1, x = 1..6
set obs 6
generate x = _n
generate g = 1 + mod(_n, 2)
generate str1 s = char(96 + g)
* by on data not sorted by the by variables
by g: generate n = _N
capture by g: generate n = _N
assert _rc == 5
* bysort sorts first; generate and replace run once per group, without headers
bysort g: generate n = _N
assert n == 3
display "`:sortedby'"
* the data must be sorted by the whole list, also with a group in parentheses
by g x: generate y = 1
sort g x
by g (x): generate last = x[_N]
assert last == 6 if g == 1
assert last == 5 if g == 2
by g: generate first = x[1]
by g: replace n = _n
assert n == 1 if x <= 2
display n[1] n[2] n[3] n[4] n[5] n[6]
* assert under by counts over all groups
capture noisily by g: assert x < 6 // message under test
if _rc != 9 error 9
by g: assert x <= 6
* a built-in run per group writes a header per group and ends its output with an ended line
by g, rc0: count
display "after the groups"
* commands that do not accept by, and misuse of the prefix
by g: display 1
capture noisily by g: by g: generate z = 1
if _rc != 198 error 9
* a second prefix is refused as such, also as bysort and behind quietly or noisily; a prefix
* that is no by is a command that does not accept by
foreach c in "bysort g: count" "by g, sort: count" "quietly by g: count" "noisily by g: count" ///
    "qui: by g: list" "quietly noisily bysort g x: count" {
    capture noisily by g: `c'
    if _rc != 198 error 9
}
capture noisily by g: quietly count
if _rc != 190 error 9
capture noisily by g: capture by g: count
if _rc != 190 error 9
by g, sort rc0: sort x
by g
by nosuch: generate z = 1
by g in 1/2: generate z = 1
by (g): generate z = 1
* a program declared byable(recall) runs once per group, with headers
program define showgroup, byable(recall)
    display "group `=_byindex()' obs `=_byn1()'-`=_byn2()' last `=_bylastcall()' by `_byvars'"
end
by g: showgroup
quietly by g: showgroup
program define nohead, byable(recall, noheader)
    display "group `=_byindex()'"
end
by g: nohead
* rc0 keeps going after a group fails and reports the code
program define failone, byable(recall)
    if _byindex() == 1 {
        exit 459
    }
    display "group `=_byindex()' ran"
end
by g, rc0: failone
by g: failone
* under by, a group ended with no or too few observations is no failure
program define fewobs, byable(recall)
    if _byindex() == 1 {
        exit 2000 + `1'
    }
    display "group `=_byindex()' ran"
end
by g: fewobs 0
by g: fewobs 1
by g: fewobs 2
* byable(onecall) is called once, and learns the by variables
program define once, byable(onecall)
    display "by=`_byvars' rc0=`_byrc0' _by()=`=_by()'"
end
sort g s
by g s, rc0: once
once
program define notbyable
    display "never"
end
by g: notbyable
* the group-marker variable goes when the groups are done
assert `c(k)' == 6
* sortpreserve puts the sort order back after the program
program define shuffle, sortpreserve
    sort x
    display "inside: `:sortedby' index `_sortindex'"
end
sort g x
shuffle
display "`:sortedby'"
assert g[1] == 1 & x[1] == 2
assert `c(k)' == 6
* syntax and marksample inside a byable program see only the current group
program define groupcount, byable(recall)
    syntax [varlist] [if]
    marksample touse
    local n 0
    forvalues j = 1/`=_N' {
        local n = `n' + `touse'[`j']
    }
    display "group `=_byindex()': `n' of `=_N' observations marked, varlist `varlist'"
end
by g: groupcount x if x > 1
by g: groupcount
* in ranges work inside a byable program, not in its arguments
program define firstof, byable(recall)
    syntax [varlist] [in]
    tempvar t
    generate `t' = x in 1
    display "group `=_byindex()': first x `=`t'[1]'"
end
by g: firstof
capture noisily by g: firstof in 1
* a later group reuses only a parse of its own run: after a failed parse
* in the first group each group parses the line again and fails the same
* way, and a parse left by an earlier run that stopped early is never used
sort g x
foreach c in "count if nosuch" "list nosuch" "summarize x if nosuch > 1" {
    by g, rc0: `c'
}
capture by g: list x, sepby(nosuch)
if _rc != 198 error 9
by g, rc0: list nosuch
* generate, replace and keep under by take group after group in one
* command: the results of the same work done group by group without by
drop _all
set obs 1806
generate int g = cond(_n <= 300, 1, cond(_n == 301, 2, cond(_n <= 1801, 3, 4)))
generate double x = mod(_n * 37, 101) / 7
replace x = . if mod(_n, 23) == 4
generate long id = _n
sort g
by g: generate double s = sum(x)
by g: replace s = s[_N] / _N
by g: generate n = _n
by g: generate N = _N
generate double t = .
forvalues k = 1/4 {
    quietly count if g == `k'
    local size = r(N)
    quietly summarize x if g == `k'
    quietly replace t = r(sum) / `size' if g == `k'
    assert N == `size' if g == `k'
}
assert reldif(s, t) < 1e-13
assert n == id - cond(g == 1, 0, cond(g == 2, 300, cond(g == 3, 301, 1801)))
by g: keep if _n == _N | (x > 12 & _n > 3)
by g: drop if x > 12 & _n < _N
list g id n N, noobs
