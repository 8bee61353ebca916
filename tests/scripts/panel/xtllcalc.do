* _XTLLCalc on data F (three panels): the running totals of the panel log likelihoods in each
* panel's last row, the gradient and negative Hessian named after b, each link with the ordinary
* and the adaptive rule, madapt, todo(0), panels as runs, and the option errors.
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
generate w = 1
generate double xb = .3*x - .2
matrix b = (.3, -.2, 0)
matrix colnames b = eq1:x eq1:_cons lnsig2u:_cons
generate double L = .
_XTLLCalc y x, xbeta(xb) w(w) lnf(L) b(b) g(G) negH(NH) ivar(id) logit noadapt
assert L[1] == 0 & L[2] == 0 & L[4] == 0 & L[6] == 0 & L[7] == 0
assert reldif(L[3], -1.93321239) < 1e-8 & reldif(L[5], -3.00647827) < 1e-8 & reldif(L[8], -4.89265297) < 1e-8
_XTLLCalc y x, xbeta(xb) w(w) lnf(L) b(b) g(G) negH(NH) ivar(id) probit noadapt
matrix list G
matrix list NH
assert reldif(G[1,1], 3.84805511) < 1e-8 & reldif(G[1,2], -.08420705) < 1e-7 & reldif(G[1,3], -.42970083) < 1e-8
assert reldif(NH[1,1], 3.70782309) < 1e-8 & reldif(NH[3,3], .24257215) < 1e-8 & NH[1,3] == NH[3,1]
assert "`: rownames G'" == "r1" & "`: colnames NH'" == "x _cons _cons" & "`: rownames NH'" == "x _cons _cons"
* Each link: the total and the gradient's first element, ordinary rule.
foreach c in "cloglog -4.9556031 3.5766644" "poisson -7.6458097 .81005812" {
	gettoken link c : c
	gettoken ll g1 : c
	_XTLLCalc y x, xbeta(xb) w(w) lnf(L) b(b) g(G) negH(NH) ivar(id) `link' noadapt
	display %12.0g L[8] "  " %12.0g G[1,1]
	assert reldif(L[8], `ll') < 1e-7 & reldif(G[1,1], `g1') < 1e-7
}
* The adaptive rule at scale 1 and location 0 is the ordinary rule.
generate double sh = 1
generate double hh = 0
_XTLLCalc y x, xbeta(xb) w(w) lnf(L) b(b) g(G2) negH(NH2) ivar(id) poisson shat(sh) hh(hh)
assert mreldif(G2, G) == 0 & mreldif(NH2, NH) == 0 & reldif(L[8], -7.6458097) < 1e-7
* madapt stores each panel's location and scale; the adaptive total is close to the ordinary.
_XTLLCalc y x, xbeta(xb) w(w) lnf(L) b(b) g(G) negH(NH) ivar(id) probit noadapt quad(30)
scalar ll30 = L[8]
_XTLLCalc y x, xbeta(xb) w(w) lnf(L) b(b) g(G) negH(NH) ivar(id) probit shat(sh) hh(hh) madapt
list id sh hh, noobs
assert sh[1] == sh[3] & hh[4] == hh[5] & sh[1] != 1
assert reldif(L[8], ll30) < 1e-6
* todo(0): the log likelihood alone; the adaptive probit evaluator still fills the variance
* parameter's elements.
_XTLLCalc y x, xbeta(xb) w(w) lnf(L) b(b) g(G) negH(NH) ivar(id) logit shat(sh) hh(hh) todo(0)
assert G[1,1] == 0 & G[1,3] == 0 & NH[3,3] == 0
_XTLLCalc y x, xbeta(xb) w(w) lnf(L) b(b) g(G) negH(NH) ivar(id) probit shat(sh) hh(hh) todo(0)
assert G[1,1] == 0 & NH[1,1] == 0 & G[1,3] != 0 & NH[3,3] != 0
* Panels are runs: the same identifier in two separated runs makes two panels.
replace id = 1 in 6/8
_XTLLCalc y x, xbeta(xb) w(w) lnf(L) b(b) g(G) negH(NH) ivar(id) logit noadapt
assert reldif(L[8], -4.89265297) < 1e-8 & reldif(L[5], -3.00647827) < 1e-8
replace id = 3 in 6/8
* Interval regression: b ends with sigma_u and sigma_e (absolute values).
generate double lo = y + x
generate double hi = lo + .5
generate c = mod(_n, 4)
matrix bi = (.3, -.2, .8, 1.1)
_XTLLCalc lo hi x, xbeta(xb) w(w) lnf(L) b(bi) g(G) negH(NH) ivar(id) intreg cvar(c) noadapt
scalar lli = L[8]
matrix Gi = G
matrix NHi = NH
matrix bi = (.3, -.2, -.8, 1.1)
_XTLLCalc lo hi x, xbeta(xb) w(w) lnf(L) b(bi) g(G) negH(NH) ivar(id) intreg cvar(c) noadapt
assert L[8] == lli & G[1,3] == -Gi[1,3] & NH[3,3] == NHi[3,3] & NH[1,3] == -NHi[1,3]
* Errors: 101 without a message for xbeta(), w() and lnf(); the messages of the others.
local base "y x, xbeta(xb) w(w) lnf(L) b(b) g(G) negH(NH) ivar(id)"
foreach c in "101 y x, w(w) lnf(L) b(b) g(G) negH(NH) ivar(id) logit noadapt" "101 y x, xbeta(xb) w(w) b(b) g(G) negH(NH) ivar(id) logit noadapt" "198 `base' probit logit noadapt" "197 `base' noadapt" "100 `base' logit" "100 y x, xbeta(xb) w(w) lnf(L) g(G) negH(NH) ivar(id) logit noadapt" "100 y x, xbeta(xb) w(w) lnf(L) b(b) negH(NH) ivar(id) logit noadapt" "100 y x, xbeta(xb) w(w) lnf(L) b(b) g(G) negH(NH) logit noadapt" "111 y x, xbeta(xb) w(w) lnf(L) b(nob) g(G) negH(NH) ivar(id) logit noadapt" "101 lo hi x, xbeta(xb) w(w) lnf(L) b(bi) g(G) negH(NH) ivar(id) intreg noadapt" {
	gettoken rc line : c
	capture noisily _XTLLCalc `line'
	assert _rc == `rc'
}
* b must hold exactly the coefficients and the variance parameter.
matrix bs = (.3, 0)
matrix b2 = (.3, -.2, 0 \ 1, 2, 3)
foreach c in "503 bs" "198 b2" {
	gettoken rc m : c
	capture noisily _XTLLCalc y x, xbeta(xb) w(w) lnf(L) b(`m') g(G) negH(NH) ivar(id) logit noadapt
	assert _rc == `rc'
}
capture noisily _XTLLCalc y x, xbeta(xb) w(w) lnf(L) b(b) g(G) negH(NH) ivar(id) logit noadapt noconstant
assert _rc == 503
