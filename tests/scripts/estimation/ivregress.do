* regress with an instrument list: two-stage least squares, its display and replay, the
* robust and cluster variances, the refusals (HC2 and HC3 among them), and predict and test after it.
* Reference values from a two-stage fit done independently (exact fractions where shown).
set obs 6
generate z = _n
generate x = cond(_n==1,1.5,cond(_n==2,2.5,cond(_n==3,2,cond(_n==4,4.5,cond(_n==5,5,6.5)))))
generate y = cond(_n==1,2,cond(_n==2,3,cond(_n==3,3,cond(_n==4,5,cond(_n==5,6,7)))))
generate w = cond(_n==1,3,cond(_n==2,1,cond(_n==3,4,cond(_n==4,1,cond(_n==5,5,9)))))
generate z2 = cond(_n==1,2,cond(_n==2,7,cond(_n==3,1,cond(_n==4,8,cond(_n==5,2,8)))))
generate g = ceil(_n/2)
* exactly identified: b = 108/105, the residuals from x itself, not from its projection
regress y x (z)
assert reldif(_b[x], 1.0285714285714287) < 1e-14 & reldif(_b[_cons], .56190476190476157) < 1e-14
assert reldif(_se[x], .071578074833640148) < 1e-13 & reldif(_se[_cons], .28952522675390097) < 1e-13
assert reldif(e(rss), .35863945578231332) < 1e-13 & e(N) == 6 & e(df_m) == 1 & e(df_r) == 4
assert reldif(e(F), (_b[x]/_se[x])^2) < 1e-12 & reldif(e(mss), 58/3 - e(rss)) < 1e-13
assert "`e(model)'" == "iv" & "`e(predict)'" == "regriv_p" & "`e(cmd)'" == "regress"
assert e(ll) == . & e(ll_0) == . & "`e(estat_cmd)'" == ""
* replay keeps the title; an ordinary fit afterwards is ordinary again
regress
regress y x
assert "`e(model)'" == "ols" & e(ll) < .
* over-identified, x endogenous, w exogenous; w repeated in the list is not added twice
regress y x w (w z z2 w)
assert reldif(_b[x], .97143682678877263) < 1e-13 & reldif(_b[w], .026762362080510884) < 1e-12
assert reldif(_b[_cons], .66880924713254208) < 1e-13 & reldif(e(rss), .30747475921646378) < 1e-13
assert reldif(_se[x], .097700538407682197) < 1e-13 & reldif(_se[w], .062775640617008854) < 1e-13
assert reldif(_se[_cons], .30265544876584133) < 1e-13
assert e(df_m) == 2 & e(df_r) == 3 & reldif(e(F), 90.103541520) < 1e-9
* the endogenous regressors come first in the coefficients
regress y w x (z z2 w)
matrix b = e(b)
assert "`: colnames b'" == "x w _cons"
* the order condition, and the lists refused
capture noisily regress y x w (z)
assert _rc == 481
regress y x w (z), nocheckorder
assert e(N) == 6
capture noisily regress y x (z) (z2)
assert _rc == 198
capture noisily regress y (z) x
assert _rc == 198
* without a constant
regress y x (z), noconstant
assert reldif(_b[x], 1.1534391534391537) < 1e-14 & reldif(_se[x], .042937567944353446) < 1e-13
assert reldif(e(rss), .90462193107695832) < 1e-13 & e(df_r) == 5 & e(df_m) == 1
assert e(r2) == . & e(F) == . & e(r2_a) == .
* robust (HC1), clusters, HC2 and HC3 against the sandwich of the projected regressors
regress y x (z), robust
assert "`e(vcetype)'" == "Robust" & e(df_r) == 4
assert reldif(_se[x], .059930080969624114) < 1e-12 & reldif(_se[_cons], .21176352470616169) < 1e-12
assert reldif(e(F), (_b[x]/_se[x])^2) < 1e-12
regress y x (z), cluster(g)
assert e(N_clust) == 3 & e(df_r) == 2 & "`e(clustvar)'" == "g"
assert reldif(_se[x], .044677877420560307) < 1e-12 & reldif(_se[_cons], .23328971317018887) < 1e-12
regress y x w (w z z2), cluster(g)
assert reldif(_se[x], .090825287219131523) < 1e-12 & reldif(_se[w], .044066743433761921) < 1e-12
assert reldif(_se[_cons], .35926811139465997) < 1e-12
regress y x w (w z z2), robust
assert reldif(_se[x], .079595926275684334) < 1e-12 & reldif(_se[w], .042412280222909125) < 1e-12
* hc2 and hc3 are variances of least squares without clusters: with an instrument list (or
* cluster()) they are refused, and the fit before stands; without instruments they work
foreach t in hc2 hc3 {
	quietly regress y x w (w z z2), robust
	matrix V0 = e(V)
	foreach line in "(z), `t'" "w (w z z2), `t'" "(z), cluster(g) `t'" "(z), `t' robust" {
		capture noisily regress y x `line'
		assert _rc == 198
		matrix V1 = e(V)
		assert "`e(vcetype)'" == "Robust" & "`e(model)'" == "iv" & mreldif(V1, V0) == 0
	}
	capture noisily regress y x, cluster(g) `t'
	assert _rc == 198
	regress y x, `t'
	assert "`e(vcetype)'" == "Robust " + upper("`t'") & "`e(model)'" == "ols"
}
* every regressor its own instrument: least squares again
quietly regress y x w
matrix b0 = e(b)
regress y x w (x w)
matrix b = e(b)
assert mreldif(b, b0) < 1e-14
* mse1: the unscaled inverse, N residual degrees of freedom
regress y x (z), mse1
assert e(df_r) == 6 & e(rmse) == 1
matrix V = e(V)
assert reldif(V[1,1], .071578074833640148^2/(e(rss)/4)) < 1e-12
* a fit worse than the mean: negative model sum of squares, R-squared missing
preserve
replace y = _n
replace x = cond(_n==1,6,cond(_n==2,1,cond(_n==3,5,cond(_n==4,2,cond(_n==5,4,3)))))
replace z = cond(_n==1,3,cond(_n==2,1,cond(_n==3,2,cond(_n==4,1,cond(_n==5,2,3)))))
regress y x (z)
assert reldif(_b[x], 1/6) < 1e-13 & reldif(_b[_cons], 35/12) < 1e-13
assert reldif(e(rss), 19.4861111111111) < 1e-12 & reldif(e(mss), 17.5 - e(rss)) < 1e-12 & e(mss) < 0
assert e(r2) == . & e(r2_a) == .
* instruments that carry nothing about x: x is dropped, never divided by
replace z = g
regress y x (z)
assert _b[x] == 0 & _se[x] == 0 & e(df_m) == 0 & reldif(_b[_cons], 3.5) < 1e-14
restore
* collinear instruments are dropped as well
generate z3 = 2*z
regress y x (z z3)
assert reldif(_b[x], 1.0285714285714287) < 1e-13
* a missing instrument takes its observation out; none left is refused; by skips the group
replace z2 = . in 6
regress y x (z2)
assert e(N) == 5
capture noisily regress y x (z) if z > 10
assert _rc == 2000
preserve
generate byte grp = _n > 4
replace z = . if grp
by grp, sort: regress y x (z)
restore
* weights: iweights with robust refused
capture noisily regress y x (z) [iweight = w], robust
assert _rc == 101
regress y x (z) [aweight = w]
assert "`e(wtype)'" == "aweight"
* a fit that fails after its cross products leaves no results: neither its own nor the fit
* before it, IV state included, which a replay would show as this fit's
regress y x (z)
generate double big = cond(_n == 1, 1e300, _n)
capture noisily regress y big (z)
assert _rc == 1400
assert "`e(model)'" == "" & "`e(cmd)'" == ""
capture matrix b1 = e(b)
assert _rc != 0
capture quietly regress
assert _rc == 301
* predict: the linear prediction and residuals from x itself, stdp; diagnostics refused
regress y x (z)
predict double yh
predict double r, residuals
predict double sp, stdp
assert reldif(yh, _b[_cons] + _b[x]*x) < 1e-14 & reldif(r, y - yh) < 1e-13
matrix V = e(V)
assert reldif(sp, sqrt(V[2,2] + 2*x*V[1,2] + x^2*V[1,1])) < 1e-12
capture noisily predict h, hat
assert _rc == 198
capture noisily predict h, xb stdp
assert _rc == 198
* test after the fit: one restriction, F = t squared
test x
assert reldif(r(F), (_b[x]/_se[x])^2) < 1e-12 & r(df_r) == 4
* standardised coefficients on replay
regress, beta
* time-series operators: L.x in both lists is exogenous, x and L.x are different variables
drop _all
set obs 8
generate t = _n
char _dta[_TStvar] t
sort t
generate z = _n
generate x = cond(_n==1,1.5,cond(_n==2,2.5,cond(_n==3,2,cond(_n==4,4.5,cond(_n==5,5,cond(_n==6,6.5,cond(_n==7,7,9)))))))
generate y = x + mod(_n,3)
regress y x L.x (L.x z)
matrix b0 = e(b)
generate lx = x[_n-1]
quietly regress y x lx (lx z)
matrix b = e(b)
assert mreldif(b, b0) < 1e-14 & e(N) == 7
* a list longer than matsize - 2
quietly set matsize 10
capture noisily regress y x (z z z z z z z z z z)
assert _rc == 908
