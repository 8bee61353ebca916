* Every r-class built-in clears all of r() before it posts: scalars, macros and matrices,
* whoever left them (another built-in or a program), so that no earlier result survives
drop _all
set obs 20
gen x = mod(_n * 7, 11)
gen y = mod(_n * 3, 5) + x / 2
gen g = mod(_n, 3)
program leave, rclass
    return scalar zz_s = 1
    return local zz_m "left"
    matrix M = (1, 2)
    return matrix zz_M = M
end
* r() emptied: a hold takes every result away, the drop forgets them
program empty
    _return hold E
    _return drop E
end
* what is in r(): the names of each kind
program rnames
    local s : r(scalars)
    local m : r(macros)
    local x : r(matrices)
    c_local rnames "`s' | `m' | `x'"
end
regress y x
* the r-class built-ins of the table, and what leaves results before each of them
local c1 summarize x
local c2 correlate x y
local c3 tabulate g
local c4 _pctile x, nq(4)
local c5 numlist "1/3"
local c6 describe
local c7 inspect x
local c8 test x
local c9 matrix accum A = x y
local c10 translator query zazi2txt
local c11 _cls pgmdir leave
local c12 memory
local l1 leave
local l2 correlate x y
local l3 numlist "1/4"
local l4 summarize x, detail
forvalues i = 1/12 {
    empty
    quietly `c`i''
    rnames
    local alone "`rnames'"
    forvalues j = 1/4 {
        quietly `l`j''
        quietly `c`i''
        rnames
        if "`rnames'" != "`alone'" {
            display as error `"after `l`j'', `c`i'' leaves: `rnames'"'
            display as error "    alone it leaves: `alone'"
            exit 9
        }
    }
    display as text `"`c`i'': `alone'"'
}
* the matrices of earlier commands are gone from the store as well
correlate x y
summarize x
capture confirm matrix r(C)
assert _rc == 111
* repeated r- and e-class commands leave the store as large as one run of each left it
program rounds
    forvalues i = 1/`1' {
        quietly correlate x y
        quietly summarize x, detail
        quietly tabulate g
        quietly regress y x
        quietly test x
    }
end
rounds 2
quietly memory
local before = r(M_dm)
rounds 2
quietly memory
local before = r(M_dm)
rounds 200
quietly memory
assert r(M_dm) == `before'
