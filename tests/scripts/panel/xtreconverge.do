* _XTRENORM's linear model from starts where the Hessian is indefinite: the fit reaches the
* maximum (not a point where the sweep dropped _cons and froze it), every coefficient's
* gradient is near zero there, and e(V) has no empty row.
set obs 40
generate id = ceil(_n/4)
generate double x = mod(_n*7,11)/5 - 1
generate double u = mod(id*5,7)/3 - 1
generate cnt = int(mod(_n*13,17)/17*4*exp(.3*x + .5*u))
generate w = 1
generate double yc = cnt + x
* The gradient of the log likelihood at e(b) by central differences (from fits at b +- h in
* one coefficient, with no iteration): at the maximum every element is near zero.
program define gradat
	matrix bhat = e(b)
	local h = 1e-4
	forvalues j = 1/4 {
		matrix bp = bhat
		matrix bp[1,`j'] = bhat[1,`j'] + `h'
		capture _XTRENORM yc x, i(id) w(w) b(bp) regress iterate(0) // any rc
		scalar llp = e(ll)
		matrix bp[1,`j'] = bhat[1,`j'] - `h'
		capture _XTRENORM yc x, i(id) w(w) b(bp) regress iterate(0) // any rc
		scalar g`j' = (llp - e(ll)) / (2 * `h')
	}
end
foreach s in "1,3,1,1" "0,0,1,1" "1,1,1,1" "1,1.5,1,1" "1,2.5,1,1" {
	matrix b1 = (`s')
	quietly _XTRENORM yc x, i(id) w(w) b(b1) regress quad(0)
	matrix b = e(b)
	matrix V = e(V)
	display "start (`s'): ll " %10.6f e(ll) "  _cons " %9.6f b[1,2] "  var(_cons) " %9.6f V[2,2]
	assert reldif(e(ll), -72.069581) < 1e-8 & reldif(b[1,2], 1.5818961) < 1e-6 & V[2,2] > .07
	gradat
	assert abs(g1) < 1e-4 & abs(g2) < 1e-4 & abs(g3) < 1e-4 & abs(g4) < 1e-4
}
* The iteration log of the start that used to stop at ll -78.589003 with _cons still at 3.
matrix b1 = (1,3,1,1)
_XTRENORM yc x, i(id) w(w) b(b1) regress quad(0)
matrix list e(b)
