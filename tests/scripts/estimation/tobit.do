* _tobit and _cnreg: D4 with nothing censored (the least-squares fit, sigma^2 = RSS/N), the
* limits and the censoring summary, the censoring variable, noconstant degrees of freedom, the
* errors and the iteration limit.
set obs 4
generate x = _n
generate y = cond(_n == 2, 3, cond(_n == 3, 2, _n))
tobit y x, ll(0)
assert reldif(_b[x], .8) < 1e-6 & reldif(_b[_cons], .5) < 1e-6 & reldif(_b[_se], sqrt(1.8/4)) < 1e-6
assert reldif(_se[x], .3) < 1e-6 & reldif(_se[_se], .2371708) < 1e-6
assert reldif(e(ll), -4.0787387) < 1e-7 & reldif(e(ll_0), -6.122041) < 1e-6
assert reldif(e(F), 2 * (e(ll) - e(ll_0))) < 1e-12 & e(df_m) == 1 & e(df_r) == 3 & e(llopt) == 0
assert "`e(cmd)'" == "tobit" & "`e(predict)'" == "tobit_p" & "`e(chi2type)'" == "LR"
* Without a constant the model's degrees of freedom are still the regressors kept.
quietly tobit y x, ll(0) noconstant
assert e(df_m) == 1 & e(df_r) == 3 & e(ll_0) == . & e(F) == . & e(r2_p) == .
* ll without a value: the smallest outcome, every observation at it left-censored.
_tobit y x, ll ul(4)
assert e(llopt) == 1 & e(ulopt) == 4
* The censoring variable: -1 left, 0 none, +1 right, each at its own outcome.
generate c = cond(_n == 1, -1, cond(_n == 4, 1, 0))
_cnreg y x, censored(c)
assert "`e(censored)'" == "c" & "`e(cmd)'" == "cnreg"
_cnreg
capture noisily _tobit
assert _rc == 301
foreach c in "198 y x" "2000 y x, ll(5)" "198 y x, censored(c)" "102 y, ll(0) noconstant" {
	gettoken rc line : c
	capture noisily _tobit `line'
	assert _rc == `rc'
}
capture noisily _cnreg y x
assert _rc == 198
* The iteration limit: everything is shown and the code is 430.
capture noisily _tobit y x, ll(0) iterate(2)
assert _rc == 430 & "`e(cmd)'" == "tobit"
