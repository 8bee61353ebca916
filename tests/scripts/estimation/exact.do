* _exact_msa: the conditional sample space of the logistic sufficient statistic, its
* frequencies as exact integers, conditioning on a variable against a count of the outcome
* vectors, frequency weights against the expanded data, groups, the Poisson space, the notes
* of the options, and the errors that must leave the data untouched.
program define setdata
	drop _all
	set obs 6
	generate x = floor(_n/2)
	generate x2 = mod(_n*5, 3)
	generate y = inlist(_n, 3, 5, 6)
end
setdata
_exact_msa y x, f(f) condcons
assert r(n) == 4 & r(N) == 6 & r(sy) == 3 & _N == 6
matrix yx = r(yx)
assert yx[1,1] == 6
sort x
assert x == _n + 1 & f == cond(_n == 1 | _n == 6, 1, cond(_n == 2 | _n == 5, 4, 5))
* The frequencies of all vectors add up to the number of outcome vectors with three events.
quietly summarize f
assert r(sum) == comb(6, 3)
* Conditioning on x: the frequencies of the x2 statistic add up to the number of outcome
* vectors with the observed events and the observed sum of x, counted here over all 64.
setdata
scalar count = 0
forvalues m = 0/63 {
	scalar sy = 0
	scalar sx = 0
	forvalues i = 1/6 {
		scalar b = mod(floor(`m'/2^(`i'-1)), 2)
		scalar sy = sy + b
		scalar sx = sx + b*x[`i']
	}
	if sy == 3 & sx == 6 {
		scalar count = count + 1
	}
}
quietly _exact_msa y x x2, f(f) condvars(x) condcons nolog
quietly summarize f
assert r(sum) == count & x == 6
* Frequency weights count an observation that many times.
drop _all
input x y w
0 0 2
1 1 2
2 0 1
2 1 1
end
quietly _exact_msa y x [fweight=w], f(f) condcons
assert r(N) == 6 & r(sy) == 3 & r(n) == 4
sort x
local f1
forvalues i = 1/`=_N' {
	local f1 `f1' `=f[`i']'
}
drop _all
input x y
0 0
0 0
1 1
1 1
2 0
2 1
end
quietly _exact_msa y x, f(f) condcons
sort x
local f2
forvalues i = 1/`=_N' {
	local f2 `f2' `=f[`i']'
}
assert "`f1'" == "`f2'"
* A constant per group: the events and weights of each group in r().
setdata
generate g = _n > 3
_exact_msa y x, f(f) group(g) nolog
matrix gsy = r(gsy)
matrix gn = r(gn)
assert gsy[1,1] == 1 & gsy[1,2] == 2 & gn[1,1] == 3 & gn[1,2] == 3
* Poisson: without a constant every observation takes no events, so the space is the zero
* vector of frequency 1, and the observed vector has frequency 0 in it unless there are no
* events; with a constant the weights of the outcome vectors, 1/prod(y!), add up to N^sy/sy!.
setdata
_exact_msa y x, f(f) poisson nolog
assert _N == 1 & x == 0 & f == 1 & r(n) == 0 & r(N) == 6 & r(sy) == 3
matrix yx = r(yx)
assert yx[1,1] == 6
setdata
replace y = 0
_exact_msa y x, f(f) poisson nolog
assert _N == 1 & x == 0 & f == 1 & r(n) == 1
setdata
_exact_msa y x, f(f) poisson condcons nolog
quietly summarize f
assert reldif(r(sum), 6^3/6) < 1e-12
* The notes of the options and the options that change nothing (a table index out of range
* is the largest table, shown here before a failure that spares its allocation).
setdata
foreach h in 80 -1 {
	capture noisily _exact_msa y x, f(f) condcons nolog hashsize(`h') condvars(x2)
	assert _rc == 111
}
_exact_msa y x, f(f) condcons nolog blocksize(512) memory(1000)
assert r(n) == 4
setdata
_exact_msa y x, f(f) condcons nolog blocksize(1024)
assert r(n) == 4
* Errors: no f(), a name that is no new name, a missing value, a bad tolerance; the data stay.
setdata
capture noisily _exact_msa y x, condcons
assert _rc == 198
capture noisily _exact_msa y x, f(x) condcons
assert _rc == 110
capture noisily _exact_msa y x, f(1f) condcons
assert _rc == 198
replace y = . in 2
capture noisily _exact_msa y x, f(f) condcons
assert _rc == 416
scalar e = 2
replace y = 0 in 2
capture noisily _exact_msa y x, f(f) condcons eps(e)
assert _rc == 198
capture noisily _exact_msa y x, f(f) condvars(x2) condcons
assert _rc == 111
assert _N == 6 & y[3] == 1
