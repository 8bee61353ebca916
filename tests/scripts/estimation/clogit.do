* _clogit and _clogit_lf: the fit on groups with several positive outcomes, its e() results,
* the screening notes and errors, and the evaluator's value, gradient, second derivatives and
* scores against their definitions.
set obs 12
generate g = ceil(_n/4)
generate x = mod(_n*7,5)
generate y = mod(_n*3,4) < 2
_clogit y x, group(g)
assert reldif(_b[x], .2775176) < 1e-6 & reldif(_se[x], .3876658) < 1e-6
assert reldif(e(ll), -5.103295) < 1e-6 & reldif(e(ll_0), -3*ln(6)) < 1e-12
assert e(N) == 12 & e(df_m) == 1 & "`e(group)'" == "g" & "`e(cmd)'" == "clogit" & "`e(chi2type)'" == "LR"
assert "`e(predict)'" == "clogit_p" & "`e(depvar)'" == "y"
matrix b = e(b)
assert colsof(b) == 1
* Redisplay through the shortest word, odds ratios, and strata() for group().
_clo, or
quietly _clogit y x, strata(g) nowarn
assert reldif(_b[x], .2775176) < 1e-6
* Errors: no group, a weight that varies inside a group, redisplay after another estimator.
capture noisily _clogit y x
assert _rc == 100
generate w = 1 + (_n == 2)
capture noisily _clogit y x [fweight=w], group(g)
assert _rc == 407
quietly _logit y x
capture noisily _clogit
assert _rc == 301
* Frequency weights of 2 double e(N) and leave the coefficients alone.
replace w = 2
quietly _clogit y x [fweight=w], group(g)
assert e(N) == 24 & reldif(_b[x], .2775176) < 1e-6
* Groups whose outcome does not vary are dropped with their note; a covariate constant
* within every kept group is omitted.
set obs 19
replace g = 4 in 13/15
replace g = 5 in 16/19
replace y = 0 in 13/15
replace y = 1 in 16/19
replace x = _n in 13/19
generate z = g
_clogit y x z, group(g)
assert e(N) == 12 & e(df_m) == 1
replace y = 0 in 16
_clogit y x, group(g) nolog
* No group with a varying outcome: nothing to fit.
keep in 1/12
replace y = 0 in 1/4
replace y = 1 in 5/8
replace y = 0 in 9/12
capture noisily _clogit y x, group(g)
assert _rc == 2000
* _clogit_lf: without covariates the value at b = 0 needs no evaluation.
drop _all
set obs 12
generate g = ceil(_n/4)
generate x = mod(_n*7,5)
generate x2 = mod(_n*5,7)
generate y = mod(_n*3,4) < 2
_clogit_lf y, group(g) lnf(L)
assert reldif(L, -3*ln(6)) < 1e-12
matrix B = (1,2)
capture noisily _clogit_lf y x, group(g) lnf(L) beta(B)
assert _rc == 503 & L == .
capture noisily _clogit_lf y, group(g) lnf(L) beta(B)
assert _rc == 198
* The gradient and the second-derivative terms against differences of the function, with
* groups of one and of two positive outcomes.
replace y = 0 in 1
matrix B = (.3, -.2)
_clogit_lf y x x2, group(g) lnf(L) beta(B) grad(G) h(H) score(sc)
scalar h = 1e-5
forvalues j = 1/2 {
	matrix Bp = B
	matrix Bp[1,`j'] = B[1,`j'] + h
	quietly _clogit_lf y x x2, group(g) lnf(Lp) beta(Bp) grad(Gp)
	matrix Bm = B
	matrix Bm[1,`j'] = B[1,`j'] - h
	quietly _clogit_lf y x x2, group(g) lnf(Lm) beta(Bm) grad(Gm)
	assert reldif(G[1,`j'], (Lp - Lm)/(2*h)) < 1e-7
	forvalues l = 1/2 {
		assert reldif(H[`j',`l'], -(Gp[1,`l'] - Gm[1,`l'])/(2*h)) < 1e-6
	}
}
* The scores are y less the probability of being positive: they sum to 0 in every group and
* their products with the covariates add up to the gradient.
generate double scx = sc*x
generate double scx2 = sc*x2
quietly summarize scx
assert reldif(r(sum), G[1,1]) < 1e-12
quietly summarize scx2
assert reldif(r(sum), G[1,2]) < 1e-12
sort g y
by g: generate double ssum = sum(sc)
by g: assert abs(ssum[_N]) < 1e-12
* sorted on data in group and outcome order gives the same value.
quietly _clogit_lf y x x2, group(g) lnf(Ls) beta(B) sorted
assert reldif(Ls, L) < 1e-14
* With equal indexes a group of 10 with 3 positive outcomes contributes -ln C(10,3).
drop _all
set obs 10
generate g = 1
generate y = _n <= 3
generate x = 5
matrix B = (0.7)
_clogit_lf y x, group(g) lnf(L) beta(B)
assert reldif(L, -ln(120)) < 1e-12
