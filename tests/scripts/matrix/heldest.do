* Held estimates: _estimates hold, unhold, dir, drop and clear; restore at the end of a program;
* sets held under temporary names; discard.
set obs 4
generate x = _n
generate y = cond(_n == 1, 1, cond(_n == 2, 3, cond(_n == 3, 2, 4)))
generate byte t = _n < 4
* the held set takes e(), the saved state, the S_E_ globals and the sample with it
program define post3, eclass
  matrix b = (1, .5)
  matrix colnames b = x _cons
  ereturn post b, esample(t) depname(y)
  forvalues i = 1/21 {
    ereturn scalar s`i' = `i'
  }
  ereturn local note "kept"
  matrix m = (1, 2)
  ereturn matrix m = m
end
post3
global S_E_own "mine"
_estimates hold A
capture noisily display _b[x]
assert _rc == 111
assert e(s1) == . & "`e(note)'" == "" & "$S_E_own" == ""
describe A
assert A == (_n < 4)
_estimates unhold A
assert _b[x] == 1 & e(s1) == 1 & e(s21) == 21 & "`e(note)'" == "kept" & el(e(m), 1, 2) == 2
assert "$S_E_own" == "mine"
count if e(sample)
assert r(N) == 3
capture confirm variable A
assert _rc == 111
* a regression round trip, with copy leaving the results where they are
regress y x
_estimates hold R, copy
assert reldif(_b[x], .8) < 1e-14
describe R
_estimates dir
assert "`r(names)'" == "R" & "`r(varnames)'" == "R"
ereturn clear
_estimates unhold R
assert reldif(_b[x], .8) < 1e-14 & e(N) == 4
regress
* names, options and refusals
_estimates hold A, varname(sa)
_estimates hold B, nullok
_estimates dir
assert "`r(names)'" == "A B" & "`r(varnames)'" == "sa B"
capture noisily _estimates hold A, nullok
assert _rc == 110
capture noisily _estimates hold C, varname(x)
assert _rc == 110
capture noisily _estimates hold C
assert _rc == 301
capture noisily _estimates hold C, nosuch
assert _rc == 198
capture noisily _estimates hold
assert _rc == 198
capture noisily _estimates hold 1a, nullok
assert _rc == 198
capture noisily _estimates unhold Z
assert _rc == 111
capture noisily _estimates unhold A, not
assert _rc == 198
capture noisily _estimates drop A zz
assert _rc == 198
capture noisily _estimates frob
assert _rc == 198
capture noisily _estimates clear extra
assert _rc == 198
capture noisily _estimates list
assert _rc == 198
_estimates dir
assert "`r(names)'" == "A B"
_estimates drop A
capture confirm variable sa
assert _rc == 111
_estimates hold E, nullok estimates
_estimates dir, estimates
assert "`r(names)'" == "E"
_estimates clear
_estimates dir
assert "`r(names)'" == ""
* restore: the set comes back when the program that held it ends; one mark per level
program define inner
  _estimates hold keep, restore
  regress x y
  capture noisily _estimates hold again, restore nullok
  assert _rc == 621
end
regress y x
inner
assert reldif(_b[x], .8) < 1e-14
_estimates dir
assert "`r(names)'" == ""
* unhold, not: the set stays held and no longer comes back
program define nomark
  _estimates hold kept, restore
  _estimates unhold kept, not
end
nomark
_estimates dir
assert "`r(names)'" == "kept"
_estimates unhold kept
assert reldif(_b[x], .8) < 1e-14
* a set held under a temporary name goes with its level
program define temp
  tempname h
  _estimates hold `h', copy
  _estimates dir
  assert "`r(names)'" == "`h'"
end
temp
_estimates dir
assert "`r(names)'" == ""
* discard drops the held sets
_estimates hold D
discard
_estimates dir
assert "`r(names)'" == ""
capture confirm variable D
assert _rc == 111
