* _GetQuad: the Gauss-Hermite rule for exp(-x^2) in observations 1..n of two variables, the
* largest node first; the limits on the number of points and the option errors.
set obs 200
generate double a = 9
generate double w = 9
_GetQuad , avar(a) wvar(w) quad(3)
assert reldif(a[1], sqrt(1.5)) < 1e-14 & a[2] == 0 & reldif(a[3], -sqrt(1.5)) < 1e-14
assert reldif(w[1], sqrt(_pi)/6) < 1e-14 & reldif(w[2], 2*sqrt(_pi)/3) < 1e-14 & w[3] == w[1]
* Rows after n are not touched.
assert a[4] == 9 & w[4] == 9 & a[200] == 9
_GetQuad , avar(a) wvar(w) quad(8)
assert reldif(a[1], 2.930637420257244) < 1e-13 & reldif(a[2], 1.981656756695843) < 1e-13
assert reldif(a[3], 1.157193712446780) < 1e-13 & reldif(a[4], .3811869902073221) < 1e-13
assert a[5] == -a[4] & a[8] == -a[1] & w[8] == w[1]
* Without quad() the rule has 12 points; the weights sum to sqrt(pi).
replace a = 9
_GetQuad , avar(a) wvar(w)
assert a[12] < 0 & a[13] == 9
generate double ws = sum(w) in 1/12
assert reldif(ws[12], sqrt(_pi)) < 1e-14
drop ws
* A float variable keeps float precision.
generate float af = .
_GetQuad , avar(af) wvar(w) quad(2)
assert af[1] == float(1/sqrt(2))
* At most 195 points; more points than observations is reported first.
_GetQuad , avar(a) wvar(w) quad(195)
foreach c in "459 quad(196)" "100 wvar(w) quad(4)" "100 avar(a w) wvar(w)" "100 avar(a)" "198 avar(a) wvar(w) quad(2.5)" "198 avar(a) wvar(w) bogus" {
	gettoken rc opts : c
	capture noisily _GetQuad , `opts'
	assert _rc == `rc'
}
keep in 1/5
capture noisily _GetQuad , avar(a) wvar(w) quad(196)
assert _rc == 459
* quad(0) and negative counts write nothing.
replace a = 7
_GetQuad , avar(a) wvar(w) quad(0)
_GetQuad , avar(a) wvar(w) quad(-3)
assert a[1] == 7
