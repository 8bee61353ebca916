* _GetAdap: the mode of each panel's integrand and the scale from the curvature of its log, in
* every observation of the panel; the fallback (location 0, scale 1); each link; the errors.
input id y x
1 1 .5
1 0 -1
1 1 1.5
2 0 .2
2 0 -.4
3 1 1
3 1 2
3 0 -.5
end
matrix b = (.3, -.2, 0)
generate double sh = .
generate double hh = .
_GetAdap y x, shat(sh) hh(hh) ivar(id) b(b) probit
assert reldif(hh[1], .35808608) < 1e-7 & reldif(sh[1], .61398647) < 1e-7 & hh[3] == hh[1] & sh[2] == sh[1]
assert reldif(hh[4], -.66145534) < 1e-7 & reldif(sh[5], .74442109) < 1e-7
* At the mode the derivative of the integrand vanishes: a check through _XTLLCalc, whose
* adaptive total at these nodes agrees with a fine ordinary rule.
generate w = 1
generate double xb = .3*x - .2
generate double L = .
_XTLLCalc y x, xbeta(xb) w(w) lnf(L) b(b) g(G) negH(NH) ivar(id) probit shat(sh) hh(hh) quad(12)
scalar lla = L[8]
_XTLLCalc y x, xbeta(xb) w(w) lnf(L) b(b) g(G) negH(NH) ivar(id) probit noadapt quad(60)
assert reldif(L[8], lla) < 1e-8
* The other links.
foreach link in logit cloglog poisson {
	_GetAdap y x, shat(sh) hh(hh) ivar(id) b(b) `link'
	list sh hh in 1/4, noobs
}
* Interval regression: the last two columns are sigma_u and sigma_e themselves.
generate double lo = y + x
generate double hi = lo + .5
generate c = mod(_n, 4)
matrix bi = (.3, -.2, .8, 1.1)
_GetAdap lo hi x, shat(sh) hh(hh) ivar(id) b(bi) intreg cvar(c)
list sh hh in 1/4, noobs
* A panel whose integrand underflows everywhere falls back to location 0 and scale 1.
replace xb = -1e6 in 4/5
replace x = -1e6 in 4/5
_GetAdap y x, shat(sh) hh(hh) ivar(id) b(b) cloglog noconstant
assert hh[4] == 0 & sh[4] == 1
* Errors: the messages in the order of the checks.
foreach c in "100 hh(hh) ivar(id) b(b) probit" "100 shat(sh) ivar(id) b(b) probit" "100 shat(sh) hh(hh) b(b) probit" "101 shat(sh) hh(hh) ivar(id) b(b) intreg" "100 shat(sh) hh(hh) ivar(id) probit" "198 shat(sh) hh(hh) ivar(id) b(b) probit logit" "197 shat(sh) hh(hh) ivar(id) b(b)" "503 shat(sh) hh(hh) ivar(id) b(b) probit offset(x) bogus" {
	gettoken rc opts : c
	if `rc' == 503 matrix b = (.3, 0)
	capture noisily _GetAdap y x, `opts'
	assert _rc == `rc'
}
