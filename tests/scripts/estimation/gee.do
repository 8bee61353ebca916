* _GEEUC, _GEERC and _GEEBT: the working-correlation parameters of each structure, the
* working-correlation matrices with their clipping, the beta pass against its closed form for
* the identity link, the variance pass, and the errors of panels, positions and shapes.
set obs 9
generate id = ceil(_n/3)
generate double r = mod(_n*5,7)/7 - .4
generate e = id
generate t = _n - 3*(id-1)
_GEEUC r e, a(A) ty(exchan) l(r) by(id) b(2) n(3)
assert reldif(A, -.0669388) < 1e-6
* fixsing weights each panel's pair sum by its weight.
_GEEUC r e, a(A2) ty(exchan) l(r) by(id) b(2) n(3) fixsing
scalar S = 0
forvalues p = 1/3 {
	local i = 3*(`p'-1)
	scalar S = S + `p'*(r[`i'+1]*r[`i'+2] + r[`i'+1]*r[`i'+3] + r[`i'+2]*r[`i'+3])
}
assert reldif(A2, S) < 1e-12
* The independent and fixed structures create nothing.
foreach s in indep fixed {
	_GEEUC r e, a(none) ty(`s') l(r) by(id) b(2) n(3)
	capture confirm scalar none
	assert _rc != 0
	capture matrix list none
	assert _rc == 111
}
* Lag sums: lags beyond b stay 0.
_GEEUC r e, a(V) ty(statm) l(r) by(id) b(1) n(3)
assert V[1,3] == 0 & V[1,2] != 0
assert reldif(V[1,1], (r[1]^2+r[2]^2+r[3]^2)/3 + (r[4]^2+r[5]^2+r[6]^2)/6 + (r[7]^2+r[8]^2+r[9]^2)/9) < 1e-12
* Pair sums by time position; a pair never seen together keeps 0.
replace t = 3 in 3
replace t = 2 in 2
_GEEUC r e, a(M) ty(unstr) l(r) by(id) b(2) n(3) t(t)
assert reldif(M[1,1], 6*(r[1]^2 + 2*r[4]^2 + 3*r[7]^2)/6) < 1e-12
replace t = 4 in 9
capture noisily _GEEUC r e, a(M) ty(nonst) l(r) by(id) b(2) n(3) t(t)
assert _rc == 9651
replace t = 3 in 9
* Errors of the variable list and the options.
capture noisily _GEEUC r, a(A) ty(exchan) l(r) by(id) b(2) n(3)
assert _rc == 102
capture noisily _GEEUC r e id, a(A) ty(exchan) l(r) by(id) b(2) n(3)
assert _rc == 103
capture noisily _GEEUC r e, a(A) ty(unstr) l(r) by(id) b(2) n(3)
assert _rc == 198
capture noisily _GEEUC r e, a(A) ty(exchan) l(r) by(id) n(3)
assert _rc == 198
* _GEERC: each structure's matrix from its parameters.
matrix A = (1, 1.7, -3 \ 1.7, 1, . \ -3, ., 1)
matrix R = J(3,3,9)
_GEERC, c(nonst) a(A) r(R) n(3) b(3)
assert R[1,2] == 1 & R[1,3] == -1 & R[2,3] == 1 & R[3,1] == -1 & R[2,2] == 1
_GEERC, c(nonst) a(A) r(R) n(3) b(2)
assert R[1,3] == 0 & R[1,2] == 1
_GEERC, c(statm) a(A) r(R) n(3) b(1)
matrix I3 = I(3)
assert mreldif(R, I3) == 0
matrix L = (1, .5, .25)
_GEERC, c(arm) a(L) r(R) n(3)
assert R[1,2] == .5 & R[1,3] == .25 & R[2,3] == .5
scalar alpha = .3
_GEERC, c(exchan) a(alpha) r(R) n(3)
assert R[1,2] == .3 & R[2,3] == .3 & R[3,3] == 1
_GEERC, c(exchan) a(nosuch) r(R) n(3)
assert mreldif(R, I3) == 0
matrix R = J(3,3,9)
_GEERC, c(indep) a(nosuch) r(R)
assert R[1,1] == 9
* Shapes that do not hold what the structure reads or writes.
matrix R2 = I(2)
capture noisily _GEERC, c(exchan) a(alpha) r(R2) n(3)
assert _rc == 503
matrix L2 = (1, .5)
capture noisily _GEERC, c(arm) a(L2) r(R) n(3)
assert _rc == 503
capture noisily _GEERC, c(arm) a(nosuch) r(R) n(3)
assert _rc == 111
* _GEEBT beta pass, identity link and Gaussian family: xx = sum X'R^-1X and
* xy = sum X'R^-1(y - eta + Xb1), which R's inverse gives in closed form here.
generate x = mod(_n*7,5)
generate double y = .5*x + mod(_n*3,4)
generate double mui = 0
generate N = 1
generate w = 1
matrix b1 = (0, 0)
matrix R = (1, .3, .3 \ .3, 1, .3 \ .3, .3, 1)
global S_X_link identity
global S_X_mvar gauss
global S_X_corr exchan
_GEEBT x, mui(mui) N(N) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(b1) R(R) n(3)
matrix XX0 = (48.75, 12.5 \ 12.5, 5.625)
assert mreldif(XX, XX0) < 1e-12
assert reldif(XY[1,1], 43.571429) < 1e-7 & reldif(XY[2,1], 15.625) < 1e-12
* One Fisher step from b1 = 0 solves the weighted least squares: a second pass from that
* solution (with its linear predictor in mui) returns it.
matrix b1 = (invsym(XX)*XY)'
replace mui = b1[1,1]*x + b1[1,2]
_GEEBT x, mui(mui) N(N) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(b1) R(R) n(3)
matrix b2 = (invsym(XX)*XY)'
assert mreldif(b1, b2) < 1e-12
* The variance pass: the bread is xx again, the scale sum is added to phi.
scalar phi = 0
_GEEBT x, mui(mui) N(N) by(id) wvar(w) depv(y) xx(VX) xy(VY) b1(b1) R(R) n(3) phi(phi)
generate double res2 = (y - mui)^2
quietly summarize res2
assert mreldif(VX, XX) < 1e-12 & reldif(phi, r(sum)/3) < 1e-12
* The scores R^-1 e of each panel: at the solution they are orthogonal to the design.
generate double s = .
_GEEBT x, mui(mui) N(N) by(id) wvar(w) depv(y) xx(VX) xy(VY) b1(b1) R(R) n(3) phi(phi) score(s)
generate double sx = s*x
quietly summarize s
assert r(N) == 9 & abs(r(sum)) < 1e-12
quietly summarize sx
assert abs(r(sum)) < 1e-12
* A log link with a Poisson family writes the means into mui.
global S_X_link log
global S_X_mvar poiss
replace mui = 0
matrix b1 = (0, 0)
_GEEBT x, mui(mui) N(N) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(b1) R(R) n(3)
assert mui == 1
replace mui = 800 in 1
capture noisily _GEEBT x, mui(mui) N(N) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(b1) R(R) n(3)
assert _rc == 430
replace mui = 0
* Errors: a panel larger than n, positions outside 1..n or repeated, a missing regressor,
* an unknown family, a b1() of the wrong shape.
global S_X_link identity
global S_X_mvar gauss
capture noisily _GEEBT x, mui(mui) N(N) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(b1) R(R) n(2)
assert _rc == 503
replace t = 4 in 2
capture noisily _GEEBT x, mui(mui) N(N) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(b1) R(R) n(3) t(t)
assert _rc == 9651
replace t = 1 in 2
capture noisily _GEEBT x, mui(mui) N(N) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(b1) R(R) n(3) t(t)
assert _rc == 9651
* a missing value of a regressor, the response, the weight or the denominator
* is refused with a message naming which
foreach v in x y w N {
    preserve
    quietly replace `v' = . in 5
    capture noisily _GEEBT x, mui(mui) N(N) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(b1) R(R) n(3)
    assert _rc == 416
    restore
}
global S_X_mvar normal
capture noisily _GEEBT x, mui(mui) N(N) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(b1) R(R) n(3)
assert _rc == 198
global S_X_mvar gauss
matrix b1 = (0, 0, 0)
capture noisily _GEEBT x, mui(mui) N(N) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(b1) R(R) n(3)
assert _rc == 503
matrix b1 = (0, 0)
replace id = 1 in 4
capture noisily _GEEBT x, mui(mui) N(N) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(b1) R(R) n(3)
assert _rc == 134
