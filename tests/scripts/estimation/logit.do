* _logit and _probit: the fit on a small set, its e() results, redisplay, the option errors,
* the perfect-prediction rules, collinearity, the iteration limit, the outcome table, scores
* and robust variances.
set obs 6
generate x = _n > 3
generate y = inlist(_n, 1, 4, 5)
* Data S: the constant starts at logit(1/2) = 0; b = (ln 4, ln(1/2)).
logit y x
assert reldif(_b[x], ln(4)) < 1e-6 & reldif(_b[_cons], -ln(2)) < 1e-6
assert reldif(e(ll), -3.819085) < 1e-6 & reldif(e(ll_0), -4.158883) < 1e-6
assert reldif(e(chi2), .6795961) < 1e-6 & reldif(e(r2_p), .0817038) < 1e-5
assert e(N) == 6 & e(df_m) == 1 & e(N_cdf) == 0 & e(N_cds) == 0
assert "`e(chi2type)'" == "LR" & "`e(cmd)'" == "logit" & "`e(predict)'" == "logit_p" & "`e(depvar)'" == "y"
matrix r = e(rules)
assert rowsof(r) == 1 & colsof(r) == 4 & r[1,1] == 0 & r[1,4] == 0
quietly probit y x
assert reldif(e(ll), -3.819085) < 1e-6 & reldif(_b[_cons], invnormal(1/3)) < 1e-6
assert reldif(_b[x], .8614546) < 1e-6 & "`e(cmd)'" == "probit" & "`e(predict)'" == "probit_p"
_probit
capture noisily _logit
assert _rc == 301
* Errors: each line and its return code.
generate w = _n
foreach c in "403 y x [pweight=w], norobust" "101 y x [iweight=w], robust" "102 y, noconstant" "198 y x, bogus" {
	gettoken rc line : c
	capture noisily _logit `line'
	assert _rc == `rc'
}
* No constant: no null likelihood, no pseudo R2, no LR statistic.
quietly logit y x, noconstant
assert e(ll_0) == . & e(r2_p) == . & e(chi2) == . & e(df_m) == 1
* The iteration limit: only iteration 0, the header says so, and _logit still succeeds.
logit y x, iterate(0)
assert _b[x] == 0 & _b[_cons] == 0
* Odds ratios and the table of outcomes against predicted probabilities.
_logit y x, or tabulate nolog
_logit, tabulate nocoef
* Robust, clustered and probability-weighted fits.
generate c = ceil(_n / 2)
quietly _probit y x, cluster(c)
assert "`e(vcetype)'" == "Robust" & "`e(clustvar)'" == "c" & e(N_clust) == 3 & "`e(chi2type)'" == "Wald"
quietly _logit y x [pweight=w]
assert "`e(crittype)'" == "log pseudolikelihood" & "`e(wtype)'" == "pweight"
* Scores: unweighted with weights (y - p for logit), the same under fweights as without.
quietly _logit y x [fweight=w], score(s)
generate double p = invlogit(_b[_cons] + _b[x] * x)
assert reldif(s, y - p) < 1e-12
assert "`e(scorevars)'" == "s"
drop s p
* x is 0 among all failures and ranges over 0..3 among the successes: x != 0 predicts success.
drop _all
set obs 7
generate y = _n > 3
generate x = max(_n - 4, 0)
logit y x
matrix r = e(rules)
assert r[1,1] == 1 & r[1,2] == 0 & r[1,3] == 1 & r[1,4] == 3 & e(N) == 4
* Failures up to 2 and successes from 4: the data are predicted, no fit, and no results: the
* fit before it went when the rules began, so that nothing takes it for this one.
replace x = cond(y, _n, _n - 1)
capture noisily _logit y x
assert _rc == 2000 & "`e(cmd)'" == "" & e(N) == . & e(df_m) == .
capture _logit
assert _rc == 301
* The outcome does not vary: no fit; under by such a group is skipped.
replace y = 1
replace x = _n
capture noisily _logit y x
assert _rc == 2000
generate g = _n > 3
replace y = inlist(_n, 1, 3) if !g
sort g
capture quietly by g: _logit y x
assert _rc == 0
* A collinear pair: the second leaves the model with a note.
generate x2 = 2 * x
_logit y x x2 if !g, nolog nocoef
matrix b = e(b)
assert e(df_m) == 1 & colsof(b) == 2
* Operator regressors through the reduction: a collinear one and one a rule drops leave
* with their operators (the note, e(rules)), and the rest keep theirs in e(b).
preserve
drop _all
set obs 14
generate t = _n
tsset t
generate x = mod(_n * 7, 11)
generate y = mod(_n, 3) == 0 | _n == 4 | _n == 8
generate x2 = 2 * L.x
generate z = cond(F.y & _n > 6, _n, 0)
_logit y L.x x2 L2.x, nolog nocoef
matrix b = e(b)
local names : colfullnames b
assert "`names'" == "x2 L2.x _cons"
_logit y L.z L.x L2.x, nolog nocoef
matrix r = e(rules)
local names : rowfullnames r
assert "`names'" == "L.z" & r[1,1] == 1 & r[1,4] == 3
matrix b = e(b)
local names : colfullnames b
assert "`names'" == "L.x L2.x _cons"
restore
* A steep design: forty points near 0 (weighted 20 times) fix a slope of 3.6 (probit) or 12.9
* (logit), which puts two misclassified points at x = -2 and 2 far beyond the cut-offs of the
* completely determined (6 and 18). They stay in the likelihood as they are: the estimates
* are the MLE (references by Newton steps on the log-space likelihood), e(ll) is the log
* likelihood of the reported coefficients, and the scores sum to 0 with nothing clamped.
drop _all
set obs 42
generate double x = (_n - 20.5)/20
generate byte y = x + 0.05*(mod(_n*0.6180339887, 1) - 0.5) > 0
replace x = cond(_n == 41, -2, 2) in 41/42
replace y = _n == 41 in 41/42
generate w = cond(_n <= 40, 20, 1)
foreach m in "probit 3.6071067536667 .20416416192524 -163.53345912477" "logit 12.892554191695 1.2763002937004 -102.06803822721" {
	tokenize `m'
	quietly _`1' y x [fweight=w], score(sc)
	assert reldif(_b[x], `2') < 1e-8 & reldif(_se[x], `3') < 1e-8 & reldif(e(ll), `4') < 1e-10
	predict double xb, xb
	if "`1'" == "probit" generate double l = lnnormal(cond(y, xb, -xb))
	else generate double l = ln(invlogit(cond(y, xb, -xb)))
	summarize l [fweight=w], meanonly
	assert reldif(e(ll), r(sum)) < 1e-12
	* the scores are weighted already: they sum to 0, the far points' at their own size
	summarize sc, meanonly
	assert abs(r(sum)) < 1e-9 & sc[41] > cond("`1'" == "probit", 7.3, .99)
	drop xb l sc
}
