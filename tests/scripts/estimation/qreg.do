* _qreg: the exchange iterations and their log, the results in r() and the saved state, the
* quantile and the sample quantile, weights, and the start on dependent rows.
set obs 15
generate x = _n
generate double y = mod(_n*7,13) + _n/3 + mod(_n*_n,5)/7
_qreg y x
assert reldif(r(sum_adev), 47.298701298701) < 1e-10
matrix b = get(_b)
assert reldif(b[1,1], .2813853) < 1e-6 & reldif(b[1,2], 7.194805) < 1e-6
* the coefficients are found by their names in expressions
assert _b[x] == b[1,1] & _b[_cons] == b[1,2] & _coef[x] == b[1,1]
assert r(N) == 15 & r(df_m) == 1 & r(q) == .5 & r(convcode) == 1 & r(sum_w) == 15
assert e(N) == . & "`e(cmd)'" == ""
_qreg y x, quantile(.25)
assert reldif(r(sum_adev), 34.952381) < 1e-7 & r(q) == .25
* Frequency weights of 2 double the criterion and keep the fit; analytic weights are scaled
* to sum to the number of observations.
generate w = 2
quietly _qreg y x [fweight=w]
assert reldif(r(sum_adev), 2*47.298701298701) < 1e-10 & r(sum_w) == 30
quietly _qreg y x [aweight=w]
assert reldif(r(sum_adev), 47.298701298701) < 1e-10 & r(sum_w) == 15
* The constant alone: the criterion at the fitted constant equals the one at the sample
* quantile; the start on the first observation and one exchange.
drop _all
input y
1
2
3
4
10
end
_qreg y
assert r(ic) == 2 & r(q_v) == 3 & r(sum_adev) == 11 & r(sum_rdev) == 11
* iterate(0) leaves the start fit: no log, convergence code 3, one iteration begun.
_qreg y, iterate(0)
assert r(ic) == 1 & r(convcode) == 3
matrix b = get(_b)
assert b[1,1] == 1
* The sample quantile: the integer part of (n + 1)q.
forvalues n = 4/5 {
	quietly _qreg y in 1/`n', quantile(.25)
	assert r(q_v) == 1
}
* Rows that repeat the first are passed over at the start; the optimum does not depend on
* the order of the observations.
drop _all
set obs 9
generate x = cond(_n <= 3, 1, _n)
generate y = _n + mod(_n, 3)
_qreg y x
scalar s = r(sum_adev)
generate o = -_n
sort o
quietly _qreg y x
assert reldif(r(sum_adev), s) < 1e-12
* Errors: a quantile outside (0, 1), nothing to fit, a leftover option.
foreach q in 1 0 -.5 1.5 {
	capture noisily _qreg y x, quantile(`q')
	assert _rc == 198
}
capture noisily _qreg y, noconstant
assert _rc == 102
capture noisily _qreg y x, robust
assert _rc == 198
