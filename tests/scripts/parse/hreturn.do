* _return hold and restore: results of built-in commands (the scalars of the engine's table
* among them) and of programs survive a hold; restore with hold keeps the set; the limits
drop _all
set obs 5
gen x = _n
summarize x
_return hold H
assert r(N) == . & r(mean) == .
count
_return restore H
assert r(N) == 5 & r(mean) == 3 & r(sum) == 15
* a command posting more scalars than the table holds, with a matrix and a macro
program rmany, rclass
    forvalues i = 1/25 {
        return scalar s`i' = `i'
    }
    return local m "kept"
    matrix M = (1, 2)
    return matrix M = M
end
rmany
_return hold H
_return restore H, hold
assert r(s1) == 1 & r(s25) == 25 & "`r(m)'" == "kept" & el(r(M), 1, 2) == 2
summarize x
_return restore H
assert r(s20) == 20 & r(N) == .
capture noisily _return restore H
assert _rc == 111
* correlate's matrix and scalars held and given back
correlate x x
_return hold C
summarize x
_return restore C
assert r(N) == 5 & reldif(r(rho), 1) < 1e-15 & reldif(el(r(C), 2, 1), 1) < 1e-15
* ten sets at most; a name twice; a freed slot is taken again
forvalues i = 1/10 {
    _return hold S`i'
}
capture noisily _return hold S11
assert _rc == 1000
capture noisily _return hold S3
assert _rc == 110
_return drop S4
_return hold S11
_return dir
_return drop _all
_return dir
* a set held under a temporary name goes when the program ends
program tmphold
    tempname t
    summarize x, meanonly
    _return hold `t'
    summarize x in 1/3, meanonly
    _return hold kept
end
tmphold
_return dir
_return restore kept
assert r(mean) == 2
