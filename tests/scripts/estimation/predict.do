* predict over _predict after regress: the statistics, their labels, the refusals.
set obs 4
generate x = _n
generate y = cond(_n==1,1,cond(_n==2,3,cond(_n==3,2,4)))
capture noisily predict p0
assert _rc == 301
quietly regress y x
predict double yh
assert "`: variable label yh'" == "Linear prediction"
assert reldif(yh, .5 + .8*x) < 1e-14
capture noisily predict a b
assert _rc == 103
* residuals and diagnostics against their formulas (h the leverage of x = 1..4)
predict double r, resid
predict double h, hat
predict double sp, stdp
predict double rs, rst
predict double ru, rstu
predict double ck, cooksd
predict double sf, stdf
predict double sr, stdr
generate double hh = 1/4 + (x - 2.5)^2/5
assert reldif(r, y - yh) < 1e-14 & reldif(h, hh) < 1e-14
assert reldif(sp, e(rmse)*sqrt(hh)) < 1e-14 & reldif(sf, e(rmse)*sqrt(1 + hh)) < 1e-14
assert reldif(sr, e(rmse)*sqrt(1 - hh)) < 1e-14 & reldif(rs, r/sr) < 1e-14
assert reldif(ck, r^2*hh/(2*e(rmse)^2*(1 - hh)^2)) < 1e-13
assert reldif(ru, r/sqrt((1 - hh)*(2*.9 - r^2/(1 - hh)))) < 1e-13
foreach v in r h sp rs ru ck sf sr {
	display "`v': `: variable label `v''"
}
* outside in and if: missing, counted in the note
predict double p2 in 2/3
assert p2 == . if _n == 1 | _n == 4
predict double p3 if x > 2
* analytic weights: stdr refused, stdp and hat allowed
generate w = _n
quietly regress y x [aweight = w]
capture noisily predict s1, stdr
assert _rc == 135
predict s2, stdp
predict s3, hat
* after a robust fit: xb, stdp, residuals only
quietly regress y x, robust
predict double q, resid
assert reldif(q, y - .5 - .8*x) < 1e-14
capture noisily predict q2, rstandard
assert _rc == 198
* after the estimators whose e(predict) programs are not in the
* system directory, _predict answers with the linear prediction
* (after cox the relative hazard) and none of those programs' own
drop _all
set obs 60
set seed 2
generate x = invnorm(uniform())
generate z = invnorm(uniform())
generate ys = x + .5*z + invnorm(uniform())
generate y3 = 1 + (ys > -.5) + (ys > .7)
generate yb = ys > 0
generate yc = max(ys, 0)
generate g = int((_n - 1)/4)
generate t = _n
generate dead = mod(_n, 3) > 0
foreach c in "ologit y3 x z" "oprobit y3 x z" "tobit yc x z, ll(0)" ///
             "clogit yb x z, group(g)" "cox t x z, dead(dead)" {
	quietly `c'
	capture drop p q // any rc
	predict double p
	local cons 0
	capture local cons = _b[_cons] // any rc
	generate double q = `cons' + _b[x]*x + _b[z]*z
	if "`e(predict)'" == "cox_p" {
		replace q = exp(q)
	}
	assert reldif(p, q) < 1e-12
	capture noisily predict double r, pr
	display "`e(predict)': `: variable label p' (pr: `=_rc')"
}
