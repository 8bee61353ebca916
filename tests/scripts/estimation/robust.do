* _robust: the design-based sandwich on posted results (data R8, D = I(2), so V = M).
set obs 8
generate x = _n
generate s = mod(_n*5,7) - 3
generate st = 1 + (_n>4)
generate p = ceil(_n/2)
generate w = 1 + mod(_n,3)
program define rpost
	matrix b = (0,0)
	matrix D = I(2)
	matrix colnames b = x _cons
	matrix colnames D = x _cons
	matrix rownames D = x _cons
	ereturn post b D
end
* chkv a b c: e(V) is the symmetric (a, b \ b, c)
program define chkv
	matrix V = e(V)
	assert reldif(V[1,1], `1') < 1e-12 & reldif(V[2,1], `2') < 1e-12 & reldif(V[1,2], `2') < 1e-12 & reldif(V[2,2], `3') < 1e-12
end
* designs: no design (not centred), clusters, strata with and without PSUs, fpc, weights
rpost
_robust s
chkv 7536/7 1264/7 256/7
assert "`e(vcetype)'" == "Robust" & "`e(clustvar)'" == "" & r(N) == 8 & r(N_strata) == 1 & r(N_clust) == 8 & r(sum_w) == 8
matrix list e(V)
rpost
_robust s, cluster(p)
chkv 88 20 8
assert "`e(clustvar)'" == "p" & e(N_clust) == 4 & r(N_clust) == 4
foreach c in "strata(st) psu(p)|32 0 2" "strata(st) psu(p) fpc(half)|16 0 1" "strata(st) psu(p) fpc(fifth)|25.6 0 1.6" "strata(st) cluster(p) minus(0)|16 0 1" "psu(x) fpc(big)|7536/7*.984 1264/7*.984 256/7*.984" "psu(x)|7536/7 1264/7 256/7" "strata(st) subpop(sub)|1161 566/3 37" "[pweight=w], strata(st) psu(p)|205 6 4" {
	gettoken opts want : c, parse("|")
	gettoken bar want : want, parse("|")
	capture drop half fifth big sub // any rc
	generate half = .5
	generate double fifth = .2
	generate big = 500
	generate sub = x != 5
	rpost
	if substr("`opts'", 1, 1) == "[" {
		_robust s `opts'
	}
	else {
		_robust s, `opts'
	}
	chkv `want'
}
assert r(N_strata) == 2 & r(N_clust) == 4 & r(sum_w) == 17
* frequency weights count observations; analytic weights scaled by a constant give the same V
generate two = 2
rpost
_robust s [fweight=two]
chkv 2*942*16/15 2*158*16/15 2*32*16/15
assert r(N) == 16
generate w3 = 3*w
rpost
_robust s [aweight=w]
matrix V1 = e(V)
rpost
_robust s [aweight=w3]
matrix V2 = e(V)
assert mreldif(V2, V1) < 1e-12
* a zero weight leaves the observation out unless zeroweight keeps it
generate w0 = cond(_n==1, 0, 1)
rpost
_robust s [pweight=w0]
assert r(N) == 7
rpost
_robust s [pweight=w0], zeroweight
assert r(N) == 8
* two equations: the scores stack equation by equation
generate s2 = mod(_n,2)
matrix b = (0,0,0)
matrix D = I(3)
matrix colnames b = eq1:x eq1:_cons eq2:_cons
matrix colnames D = eq1:x eq1:_cons eq2:_cons
matrix rownames D = eq1:x eq1:_cons eq2:_cons
ereturn post b D
_robust s s2
matrix V = e(V)
assert reldif(V[3,1], -160/7) < 1e-12 & reldif(V[3,2], -16/7) < 1e-12 & reldif(V[3,3], 32/7) < 1e-12 & reldif(V[1,1], 7536/7) < 1e-12
capture noisily _robust s
assert _rc == 198
capture noisily _robust s s2 x
assert _rc == 198
* a user matrix, and the SRS variance with D's names
matrix U = (2, 0 \ 0, 1)
matrix rownames U = x _cons
matrix colnames U = x _cons
_robust s, variance(U) vsrs(S)
assert reldif(U[1,1], 4*7536/7) < 1e-12 & reldif(U[2,1], 2*1264/7) < 1e-12
matrix list S
matrix N = (1, 2 \ 3, 4)
matrix colnames N = x _cons
capture noisily _robust s, variance(N)
assert _rc == 505
* a string PSU whose values differ only in case: two PSUs
generate str1 c = cond(_n<=4, "a", "A")
rpost
_robust s, cluster(c)
assert e(N_clust) == 2
* one PSU in a stratum, too few observations: errors, or with nofatal a zero variance
generate st3 = cond(_n==8, 3, st)
foreach c in "strata(st3) psu(p)|460" "strata(st3)|460" "cluster(st)|0" "psu(one)|460" "minus(8)|461" "strata(st) minus(8)|461" {
	gettoken opts want : c, parse("|")
	gettoken bar want : want, parse("|")
	capture drop one // any rc
	generate one = 1
	rpost
	capture noisily _robust s, `opts'
	assert _rc == `want'
	rpost
	_robust s, `opts' nofatal
	if `want' {
		chkv 0 0 0
	}
}
* fpc checks
generate neg = -1
generate double vary = cond(_n==2, 100.000001, 100)
generate vary2 = cond(_n==2, 101, 100)
generate five = 5
generate mixed = cond(st==1, .5, 100)
generate f8 = 8
foreach c in "psu(x) fpc(neg)" "strata(st) psu(p) fpc(vary2)" "psu(x) fpc(five)" "strata(st) psu(p) fpc(mixed)" {
	rpost
	capture noisily _robust s, `c'
	assert _rc == 462
}
rpost
_robust s, fpc(vary)
rpost
_robust s, psu(x) fpc(f8)
chkv 0 0 0
* bad input
rpost
capture noisily _robust s, minus(-1)
assert _rc == 198
generate neww = cond(_n==3, -1, 1)
capture noisily _robust s [pweight=neww]
assert _rc == 402
generate half2 = 1.5
capture noisily _robust s [fweight=half2]
assert _rc == 401
generate zero = 0
capture noisily _robust s [aweight=zero], zeroweight
assert _rc == 463
* no observations: a note, r(N) = 0, e(V) as it was
rpost
_robust s if x > 100
assert r(N) == 0
chkv 1 0 1
* no posted results, or results of regress
ereturn clear
capture noisily _robust s
assert _rc == 301
quietly regress s x
matrix V0 = e(V)
capture noisily _robust s
assert _rc == 301
matrix V2 = e(V)
assert mreldif(V2, V0) == 0
* the estimators' sandwich goes the same way: analytic weights scaled by a constant give the
* same robust standard errors, clusters count as PSUs
generate yo = 1 + (mod(_n*5,13) > 4) + (mod(_n*3,7) > 3)
quietly _ologit yo x [aweight=w], robust
scalar se1 = _se[x]
quietly _ologit yo x [aweight=w3], robust
assert reldif(_se[x], se1) < 1e-10 & "`e(vcetype)'" == "Robust"
quietly _ologit yo x, cluster(p)
assert e(N_clust) == 4 & "`e(clustvar)'" == "p"
* coefficients of operated variables are evaluated through their operators:
* the same variance as with the operated variable made a variable of its own,
* for a lag, a lead of a difference, and a lag within panels
tsset x
generate lx = L.x
generate fdx = F.D.x
* opvar names var: D over the operated names, P over the plain variable
program define opvar
	matrix D = (1, .2 \ .2, 1)
	matrix rownames D = `1' _cons
	matrix colnames D = `1' _cons
	matrix P = D
	matrix rownames P = `2' _cons
	matrix colnames P = `2' _cons
	_robust s if `2' < ., variance(D)
	_robust s if `2' < ., variance(P)
	assert mreldif(D, P) == 0 & D[1,1] != 1
end
opvar L.x lx
opvar F.D.x fdx
tsset p x
generate plx = L.x
opvar L.x plx
* without tsset the operators cannot be evaluated
tsset, clear
matrix D = (1, .2 \ .2, 1)
matrix rownames D = L.x _cons
matrix colnames D = L.x _cons
capture noisily _robust s, variance(D)
assert _rc == 111
