* correlate: correlations, covariances, a constant variable, the coefficients' correlations.
set obs 4
generate x = _n
generate y = cond(_n==1,1,cond(_n==2,3,cond(_n==3,2,4)))
generate c = 5
correlate x y
assert r(N) == 4 & abs(r(rho) - .8) < 1e-15
correlate x y, covariance
assert abs(r(Var_1) - 5/3) < 1e-15 & abs(r(cov_12) - 4/3) < 1e-15 & abs(r(Var_2) - 5/3) < 1e-15
correlate x y c
matrix list r(C)
assert el(r(C), 3, 1) == . & el(r(C), 3, 3) == .
generate w = _n
correlate x y [aweight = w]
correlate x y, means
quietly regress y x
correlate, _coef
correlate, _coef covariance
capture noisily correlate x in 1
assert _rc == 2001
capture noisily correlate x if x > 10
assert _rc == 2000
* _coef reads no variable, so a string variable in the data is no obstacle; a list that
* names one (or the whole data, when none is typed) still is
generate str1 s = "a"
correlate, _coef
assert abs(r(rho) - el(r(C), 2, 1)) < 1e-15 & rowsof(r(C)) == 2
correlate x, _coef covariance
assert reldif(r(Var_1), _se[x]^2) < 1e-13
foreach l in "" "s" "x s" {
    capture noisily correlate `l'
    assert _rc == 109
}
