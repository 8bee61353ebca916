* _XTRENORM: the random-effects fits on the 40-observation set (ten panels of four), their e()
* results, the grid search, the likelihood-ratio test, the floor count, the closed-form linear
* regression against interval regression with point observations, and the errors.
set obs 40
generate id = ceil(_n/4)
generate double x = mod(_n*7,11)/5 - 1
generate double u = mod(id*5,7)/3 - 1
generate cnt = int(mod(_n*13,17)/17*4*exp(.3*x + .5*u))
generate w = 1
matrix b0 = (0,0,0)
_XTRENORM cnt x, i(id) w(w) b(b0) poisson
assert reldif(e(ll), -66.611356) < 1e-7 & reldif(_b[x], .3318745) < 1e-6 & reldif(_b[_cons], .3820631) < 1e-6
assert reldif(_b[_atanrho], -2.187466) < 1e-6 & reldif(e(chi2), 2.527029) < 1e-6 & e(df_m) == 1
assert "`e(chi2type)'" == "Wald" & "`e(cmd)'" == "xtpoiss" & "`e(depvar)'" == "cnt" & e(N) == 40 & e(N_cd) == .
assert "`e(crittype)'" == "log likelihood" & "`e(properties)'" == "b V" & b0[1,3] == 0
* The standard errors at the exact optimum.
quietly _XTRENORM cnt x, i(id) w(w) b(b0) poisson tolerance(1e-12) nrtolerance(1e-18)
assert reldif(_se[x], .2087703) < 1e-6 & reldif(_se[_cons], .1743341) < 1e-6 & reldif(_se[_atanrho], 1.006941) < 1e-6
* A constant offset moves the constant alone.
scalar cons = _b[_cons]
generate double o = .5
quietly _XTRENORM cnt x, i(id) w(w) b(b0) poisson tolerance(1e-12) nrtolerance(1e-18) offset(o)
assert reldif(_b[_cons], cons - .5) < 1e-9 & reldif(e(ll), -66.611356) < 1e-7 & "`e(offset)'" == "o"
* The binary models; norefine starts from b's own variance parameter; nolog prints nothing.
generate y = mod(_n*13,17)/17 + .6*u + .3*x > .55
foreach c in "probit -23.915424 xtprobit" "logit -23.959033 xtlogit" "cloglog -24.02125 xtclog" {
	gettoken m c : c
	gettoken ll cmd : c
	_XTRENORM y x, i(id) w(w) b(b0) `m'
	assert reldif(e(ll), `ll') < 1e-7 & "`e(cmd)'" == trim("`cmd'")
}
quietly _XTRENORM y x, i(id) w(w) b(b0) logit norefine tolerance(1e-10)
assert reldif(e(ll), -23.959033) < 1e-7
_XTRENORM y x, i(id) w(w) b(b0) probit nolog
matrix list e(b)
matrix list e(V)
* ll_0() turns the model test into a likelihood ratio.
_XTRENORM y x, i(id) w(w) b(b0) probit ll_0(-30) nolog
assert reldif(e(chi2), 2 * (e(ll) + 30)) < 1e-12 & "`e(chi2type)'" == "LR" & reldif(e(r2_p), 1 - e(ll) / -30) < 1e-12 & e(ll_0) == -30
* quad(0) leaves every panel at the floor: counted in e(N_cd).
quietly _XTRENORM y x, i(id) w(w) b(b0) probit quad(0) norefine
assert e(N_cd) == 10
* Linear regression in closed form (quad() ignored) equals interval regression of point
* observations as the rule grows.
generate double yc = cnt + x
matrix b1 = (1,1,1,1)
_XTRENORM yc x, i(id) w(w) b(b1) regress quad(0)
matrix list e(b)
assert "`e(cmd)'" == "xtreg" & "`: colnames e(b)'" == "x _cons _lnsigu _lnsige"
scalar llr = e(ll)
matrix br = e(b)
generate one = 1
quietly _XTRENORM yc yc x, i(id) w(w) b(b1) intreg cvar(one) quad(40) tolerance(1e-10)
matrix bi = e(b)
assert reldif(e(ll), llr) < 1e-7 & mreldif(bi, br) < 1e-5 & "`e(cmd)'" == "xtintreg"
* Interval regression with every censoring type.
generate double lo = cnt
generate double hi = cnt + 1
generate ct = cond(cnt == 0, 2, cond(cnt == 3, 3, 4))
_XTRENORM lo hi x, i(id) w(w) b(b1) intreg cvar(ct) nolog
matrix list e(b)
* Consecutive rows whose identifier is the same missing value make one panel.
generate id2 = cond(id == 10, ., id)
quietly _XTRENORM cnt x, i(id2) w(w) b(b0) poisson
assert reldif(e(ll), -66.611356) < 1e-7
* Without a variable list nothing is estimated and nothing is posted.
ereturn clear
_XTRENORM
assert "`e(cmd)'" == ""
* Errors: each line, its return code and what it leaves. An error in the options leaves the
* results before it; a fit that fails (too few observations, starting values that are not k
* numbers) leaves none, so that no replay takes the fit before it for this one.
quietly _XTRENORM cnt x, i(id) w(w) b(b0) poisson
local cmd0 `e(cmd)'
scalar ll0 = e(ll)
foreach c in "198 kept y x, i(id) w(w) b(b0) probit logit" "197 kept y x, i(id) w(w) b(b0)" "101 kept y x, w(w) b(b0) probit" "101 kept y x, i(id) b(b0) probit" "110 kept y x, i(id) w(w) probit" "101 kept lo hi x, i(id) w(w) b(b1) intreg" "198 none y x, i(id) w(w) b(b1) probit" "198 none y x, i(id) w(w) b(nob) probit" "2000 none y x in 1/1, i(id) w(w) b(b0) probit" "198 kept y x, i(id) w(w) b(b0) probit bogus" "198 kept y x, i(id) w(w) b(b0) probit if x > 0" {
	quietly _XTRENORM cnt x, i(id) w(w) b(b0) poisson
	gettoken rc c : c
	gettoken left line : c
	capture noisily _XTRENORM `line'
	assert _rc == `rc'
	if "`left'" == "kept" assert "`e(cmd)'" == "`cmd0'" & "`cmd0'" != "" & e(ll) == ll0
	else assert "`e(cmd)'" == "" & e(ll) == .
}
