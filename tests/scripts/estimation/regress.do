* regress over _regress: the analysis-of-variance header, the coefficient table, replay,
* dropped regressors, the robust variances, weights and the refusals.
set obs 4
generate x = _n
generate y = cond(_n==1,1,cond(_n==2,3,cond(_n==3,2,4)))
capture noisily regress
assert _rc == 301
regress y x
assert e(N) == 4 & e(df_m) == 1 & e(df_r) == 2
assert reldif(e(mss), 3.2) < 1e-14 & reldif(e(rss), 1.8) < 1e-14
assert reldif(e(r2), .64) < 1e-14 & reldif(e(r2_a), .46) < 1e-14
assert reldif(e(F), 32/9) < 1e-14 & reldif(e(rmse), sqrt(.9)) < 1e-14
assert reldif(_b[x], .8) < 1e-14 & reldif(_b[_cons], .5) < 1e-14
assert reldif(_se[x], sqrt(.18)) < 1e-14
assert reldif(e(ll), -4.078738740383147) < 1e-13 & reldif(e(ll_0), -6.12204123544711) < 1e-13
assert "`e(cmd)'" == "regress" & "`e(model)'" == "ols" & "`e(depvar)'" == "y"
* the level of the interval, a replay, and the display options
regress y x, level(99.5)
regress, noheader
regress, beta
* an exact duplicate is dropped, never a failure
generate z = x
regress y x z
assert e(df_m) == 1 & e(df_r) == 2 & _b[z] == 0
* a constant regressor with hascons takes the place of the automatic constant
generate one = 1
regress y x one, hascons
regress y x, noconstant
assert e(df_m) == 1 & e(df_r) == 3
* no regressors and no constant: nothing is fitted, the residual is all of y
regress y, noconstant
assert e(df_m) == 0 & e(df_r) == 4
* two clusters; the leverage-adjusted variances
generate g = cond(_n <= 2, 1, 2)
regress y x, cluster(g)
assert "`e(vcetype)'" == "Robust" & e(N_clust) == 2 & e(df_r) == 1 & "`e(clustvar)'" == "g"
regress y x, hc2
assert "`e(vcetype)'" == "Robust HC2"
regress y x, hc3
assert "`e(vcetype)'" == "Robust HC3"
* a regressor marking one observation gives it a leverage of one, which can come out a rounding
* above one: the variance is zero either way, never missing
preserve
foreach k in 18 21 {
    drop _all
    quietly set obs 11
    generate x = sin(_n*`k') * 3.7 + _n/7
    generate z = cos(_n*`k'*.7) + _n/3
    generate y = x * .3 + cos(_n * 1.3)
    generate d1 = _n == mod(`k', 11) + 1
    foreach v in hc2 hc3 {
        quietly regress y x z d1, `v'
        assert _se[x] == 0 & _se[_cons] == 0
    }
}
restore
* weights
generate w = _n
regress y x [aweight = w]
assert "`e(wtype)'" == "aweight"
capture noisily regress y x [iweight = w], robust
assert _rc == 101
capture noisily regress y x [pweight = w], norobust
assert _rc == 403
capture noisily regress y x, cluster(g) beta
assert _rc == 184
capture noisily regress y x, dof(0)
assert _rc == 198
generate fw = 1.5
capture noisily regress y x [fweight = fw]
assert _rc == 401
capture noisily regress y x (g) (w)
assert _rc == 198
* too few observations (to least squares one observation is none), all missing, a
* constant dependent variable
capture noisily regress y x in 1
assert _rc == 2000
capture noisily regress y in 1
assert _rc == 2000
capture noisily regress y x in 1, robust
assert _rc == 2000
capture noisily regress y x if 0
assert _rc == 2000
generate m = .
capture noisily regress y m
assert _rc == 2000
* under by a group of one observation is skipped
generate byte single = _n == 1
sort single
by single: regress y x
generate c = 3
regress c x
assert e(r2) == . & e(F) == 0 | e(F) == .
* a perfect fit: what is left of the residual sum of squares is rounding, whether R-squared
* comes out just below 1 or exactly 1: rss and rmse are 0 and F is missing
drop _all
set obs 10
generate x = _n
generate double y = 0.1*x + 0.3
regress y x
assert e(r2) == 1 & e(rss) == 0 & e(rmse) == 0 & e(F) == . & e(mss) > 0
assert reldif(_b[x], .1) < 1e-14 & reldif(_b[_cons], .3) < 1e-14
generate double y2 = 2*x - 1 + (mod(_n, 3) - 1)*1e-9
quietly regress y2 x
assert e(r2) == 1 & e(rss) == 0 & e(F) == .
* values near the largest doubles: the cross products overflow
generate double big = cond(_n == 1, 1e300, _n)
capture noisily regress y big
assert _rc == 1400
* the failed fit made its cross products: the results of the fit before it are gone with it
assert "`e(depvar)'" == "" & e(r2) == . & e(N) == .
capture quietly regress
assert _rc == 301
