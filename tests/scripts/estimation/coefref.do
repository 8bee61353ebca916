* Coefficient references with abbreviated names: with varabbrev on, _b[], _coef[] and _se[]
* (and the [eq] prefixes) take a name that abbreviates one coefficient's name; one that
* abbreviates several is ambiguous; with varabbrev off only full names are found.
set obs 10
generate y = _n^2
generate mpg = mod(_n,4)
quietly regress y mpg
* each pair: a reference with an abbreviated name and the same reference written out in full
foreach c in "_b[mp] _b[mpg]" "_se[mp] _se[mpg]" "_coef[m] _coef[mpg]" "_b[_co] _b[_cons]" ///
        "[#1]_b[mp] _b[mpg]" "[#1]_se[mp] _se[mpg]" "[#1]mp _b[mpg]" {
    tokenize `c'
    display "`1' = `2'"
    assert `1' == `2'
}
generate mpx = _n
quietly regress y mpg mpx
* a name that abbreviates two coefficients, one that abbreviates none
foreach r in _b[mp] _se[mp] [#1]_b[mp] [#1]mp _b[mpgx] [#1]mpgx {
    capture noisily display `r'
    assert _rc == 111
}
assert _b[mpx] == 11

* named equations: a name in a named equation abbreviates only within it, a name without one
* only within the first equation
matrix b = (1,2,3,4)
matrix colnames b = eq1:price eq1:prior eq2:weight eq2:_cons
matrix V = I(4)
matrix rownames V = eq1:price eq1:prior eq2:weight eq2:_cons
matrix colnames V = eq1:price eq1:prior eq2:weight eq2:_cons
ereturn post b V
foreach c in "_b[pric] 1" "_b[eq1:prio] 2" "_b[eq2:w] 3" "[eq2]_b[w] 3" "[eq2]w 3" ///
        "[#2]_se[w] 1" "_b[eq2:_c] 4" {
    tokenize `c'
    display "`1' = `2'"
    assert `1' == `2'
}
foreach r in _b[pri] _b[eq1:pr] [eq1]_b[pr] _b[w] _b[eq1:w] {
    capture noisily display `r'
    assert _rc == 111
}

* one row per equation (_mlogit) and the terms of anova
drop _all
set obs 30
generate xlong = mod(_n*7,11)/5
generate xlag = mod(_n*3,5)
generate y = 1 + (xlong+2*mod(_n*5,7)/7 > 1.6) + (xlong+2*mod(_n*5,7)/7 > 2.5)
quietly _mlogit y xlong xlag
assert [2]_b[xlo] == [2]_b[xlong] & [3]_se[xla] == [3]_se[xlag] & [3]_b[_c] == [3]_b[_cons]
capture noisily display [2]_b[xl]
assert _rc == 111
drop _all
set obs 12
generate alpha = 1 + mod(_n,2)
generate alps = 1 + mod(_n,3)
generate y = _n + alpha*2 + alps
quietly anova y alpha alps
assert _b[alph[1]] == _b[alpha[1]] & _se[alph[1]] == _se[alpha[1]]
capture noisily display _b[alp[1]]
assert _rc == 111

* with varabbrev off a name is only itself
drop _all
set obs 10
generate y = _n^2
generate mpg = mod(_n,4)
quietly regress y mpg
set varabbrev off
foreach r in _b[mp] _se[mp] [#1]_b[mp] _b[_co] {
    capture noisily display `r'
    assert _rc == 111
}
assert _b[mpg] != 0
set varabbrev on
