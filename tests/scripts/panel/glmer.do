* _XTRENORM at quad(30) against R's lme4::glmer(y ~ x1 + x2 + x3 + (1 | id), nAGQ = 25) on the
* same data (400 panels of five; the references Rp and Rl below are glmer's optimum polished by
* nlminb and BFGS on glmer's own deviance function, computed once): the coefficients,
* sigma_u = exp(_atanrho / 2) and the log likelihood agree to six digits or more.
set obs 2000
generate long id = ceil(_n/5)
generate double x1 = mod(_n*sqrt(2),1) - .5
generate double x2 = mod(_n*sqrt(3),1) - .5
generate double x3 = mod(_n*sqrt(5),1) - .5
generate double u = invnormal(mod(id*sqrt(31),1))
generate double e = invnormal(mod(_n*_n*sqrt(37),1))
generate double eta = .2 + x1 - .5*x2 + .8*x3
generate byte yp = eta + .8*u + e > 0
generate byte yl = eta + .8*u + ln(normal(e)/(1-normal(e))) > 0
generate w = 1
matrix b0 = (0,0,0,0,0)
matrix Rp = (1.15091712492, -.564784118565, .929057528435, .208289708293, .764602572731, -1214.22353087)
matrix Rl = (1.24785692355, -.501910591326, .999454324618, .199459826719, .715748884507, -1315.84952219)
foreach m in probit logit {
	local y = cond("`m'" == "probit", "yp", "yl")
	local R = cond("`m'" == "probit", "Rp", "Rl")
	quietly _XTRENORM `y' x1 x2 x3, i(id) w(w) b(b0) `m' quad(30) tolerance(1e-12) nrtolerance(1e-18)
	matrix D = e(b)
	matrix D[1,5] = exp(D[1,5]/2)
	matrix D = D, e(ll)
	local worst = 17
	forvalues j = 1/6 {
		local worst = min(`worst', -log10(reldif(D[1,`j'], `R'[1,`j'])))
	}
	display "`m': smallest number of agreeing digits " %4.1f `worst'
	assert `worst' >= 6
}
