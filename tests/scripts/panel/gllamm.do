* The gllamm helpers: _gllamm_ord (ordinal rows by equation), _gllamm_fl (inverse links,
* composites and families), _gllamm_nom, and one step of _gllamm_lnu (first and later points,
* the rescaling above e^500, the overflow of the level below, moments), with the errors.
set obs 4
generate double out = .
generate double y = cond(_n == 1, 1, cond(_n == 4, 3, 2))
generate double eta = .5
generate double k1 = -.3
generate double k2 = .8
generate double u = .1
matrix olog = (1)
matrix nresp = (3)
matrix resp = (1 \ 2 \ 3)
_gllamm_ord out, y(y) xb(eta k1 k2) zu(u) nlog(1) link(ologit) olog(olog) nresp(nresp) resp(resp)
assert reldif(out[2], ln(invlogit(.6+.3) - invlogit(.6-.8))) < 1e-14
assert reldif(out[1], ln(1 - invlogit(.6+.3))) < 1e-14 & reldif(out[4], ln(invlogit(.6-.8))) < 1e-14
_gllamm_ord out, y(y) xb(eta k1 k2) zu(u) nlog(1) link(oprobit) olog(olog) nresp(nresp) resp(resp)
assert reldif(out[2], ln(normal(.9) - normal(-.2))) < 1e-13
* A row of no category keeps its value unless missing, which becomes -100.
replace y = 7 in 3
replace out = . in 3
_gllamm_ord out, y(y) xb(eta k1 k2) zu(u) nlog(1) link(ocll) olog(olog) nresp(nresp) resp(resp)
assert out[3] == -100 & reldif(out[2], ln(exp(-exp(-.2)) - exp(-exp(.9)))) < 1e-13
* Errors of _gllamm_ord.
foreach c in "102 , y(y)" "103 out y, y(y)" "198 out, xb(eta k1 k2) zu(u) nlog(1) link(ologit) olog(olog) nresp(nresp) resp(resp)" "198 out, y(y) xb(eta k1 k2) nlog(1) link(ologit) olog(olog) nresp(nresp) resp(resp)" "198 out, y(y) xb(eta k1 k2) zu(u) nlog(1) link(logit) olog(olog) nresp(nresp) resp(resp)" "198 out, y(y) xb(eta k1 k2) zu(u) nlog(1) link(soprobit) olog(olog) nresp(nresp) resp(resp)" "198 out, y(y) xb(eta k1) zu(u) nlog(1) link(ologit) olog(olog) nresp(nresp) resp(resp)" "503 out, y(y) xb(eta k1 k2) zu(u) nlog(2) link(ologit) olog(olog) nresp(nresp) resp(resp)" "111 out, y(y) xb(eta k1 k2) zu(u) nlog(1) link(ologit) olog(nob) nresp(nresp) resp(resp)" {
	gettoken rc line : c
	capture noisily _gllamm_ord `line'
	assert _rc == `rc'
}
matrix olog2 = (1, 2)
matrix nresp2 = (3, 3)
matrix resp2 = (1, 1 \ 2, 2 \ 3, 3)
capture noisily _gllamm_ord out, y(y) xb(eta k1 k2) zu(u) nlog(2) link(ologit) olog(olog2) nresp(nresp2) resp(resp2)
assert _rc == 198
capture noisily _gllamm_ord out, y(y) xb(eta k1 k2) zu(u) nlog(2) link(ologit ologit) olog(olog2) nresp(nresp) resp(resp)
assert _rc == 503
* _gllamm_fl: the inverse link then the family.
generate double mu = .
generate double st = 1
generate double n = 3
replace y = _n - 1
_gllamm_fl out mu, y(y) xb(eta) zu(u) denom(n) family(binom) link(logit)
assert reldif(mu[1], invlogit(.6)) < 1e-14
assert reldif(out[2], ln(invlogit(.6)) + 2 * ln(1 - invlogit(.6)) + ln(3)) < 1e-13
_gllamm_fl out mu, y(y) xb(eta) zu(u) family(poiss) link(log)
assert reldif(out[3], 2 * .6 - exp(.6) - ln(2)) < 1e-13
_gllamm_fl out mu, y(y) xb(eta) zu(u) st(st) family(gauss) link(ident)
assert reldif(out[1], -((0 - .6)^2 + ln(2 * _pi)) / 2) < 1e-14
* Two link words without lv(): the last wins.
_gllamm_fl out mu, y(y) xb(eta) zu(u) st(st) family(gauss) link(log ident)
assert mu[1] == .6
* gamma with mu below 0 stores 1e-4 into mu first.
replace eta = -2.1
_gllamm_fl out mu, y(y) xb(eta) zu(u) st(st) family(gamma) link(ident)
assert mu[1] == 1e-4 & reldif(out[2], -1e4 - lngamma(1) - ln(1e-4)) < 1e-12
* A binomial row with mu = 0, y = 0 and n = 1 gives 0; a missing mu gives -100.
replace n = 1
replace y = 0
replace eta = -1e6
_gllamm_fl out mu, y(y) xb(eta) zu(u) denom(n) family(binom) link(probit)
assert mu[1] == 0 & out[1] == 0
* lv() picks the rows of each link word through oth(); fv() those of each family word.
generate lv = cond(_n <= 2, 1, 2)
matrix oth = (1, 2)
replace eta = .5
_gllamm_fl out mu, y(y) xb(eta) zu(u) st(st) lv(lv) oth(oth) fv(lv) family(gauss poiss) link(ident log)
assert mu[1] == .6 & reldif(mu[3], exp(.6)) < 1e-14 & reldif(out[4], -exp(.6)) < 1e-14
* Composites: the sum of HG_co1 x mu over each cluster goes to the rows with HG_ind 1; other
* rows keep their mu.
generate ind = cond(_n == 4, 0, 1)
generate double co = _n
generate cl = cond(_n <= 2, 1, 2)
global HG_ind ind
global HG_co1 co
_gllamm_fl out mu, y(y) xb(eta) zu(u) st(st) comp(1) cluster(cl) family(gauss) link(ident)
assert reldif(mu[1], 3 * .6) < 1e-14 & reldif(mu[3], 7 * .6) < 1e-14 & mu[4] == .6
* Errors of _gllamm_fl.
foreach c in "102 out, y(y)" "198 out mu, xb(eta) zu(u) family(gauss) link(ident)" "198 out mu, y(y) xb(eta) zu(u) link(ident)" "198 out mu, y(y) xb(eta) zu(u) family(gauss) link(ident)" "198 out mu, y(y) xb(eta) zu(u) family(binom) link(ident)" "198 out mu, y(y) xb(eta) zu(u) family(poiss) link(log sprobit)" "198 out mu, y(y) xb(eta) zu(u) lv(lv) family(poiss) link(log)" "198 out mu, y(y) xb(eta) zu(u) family(poiss) link(bogus)" "198 out mu, y(y) xb(eta) zu(u) family(bogus) link(log)" "503 out mu, y(y) xb(eta) zu(u) lv(lv) oth(olog) family(poiss) link(log ident)" {
	gettoken rc line : c
	capture noisily _gllamm_fl `line'
	assert _rc == `rc'
}
_gllamm_nom whatever is typed
* _gllamm_lnu: one unit per value of g; the first point, then a later one.
generate g = cond(_n <= 2, 1, 2)
generate double lintlv = .
generate double lintprv = ln(_n)
generate double lprodlv = .
generate double lfaclv = .
generate double lfacprv = 0
generate double extra = .
global HG_adapt 0
global HG_lzpr lzprobf
matrix M_nrfc = (1, 1, 1 \ 1, 1, 1)
matrix M_ip = (2, 1)
matrix M_nip = (1, 1 \ 1, 1)
matrix M_zps1 = (-1, -2)
local opts "lintlv(lintlv) lintprv(lintprv) lprodlv(lprodlv) lfaclv(lfaclv) lfacprv(lfacprv) extra(extra) lnf(LNF) prvsort(g) sortlst(g)"
capture noisily _gllamm_lnu, levno(2) `opts' first(1) what(0)
list lintprv lprodlv lfaclv lintlv extra, noobs
assert lprodlv[2] == ln(2) & lprodlv[1] == . & reldif(lfaclv[2], 1 - ln(2)) < 1e-14 & lintlv[2] == 1 & extra[2] == 0
* A later point whose terms pass e^500 is rescaled: extra = 500 - s.
replace lintprv = 300
_gllamm_lnu, levno(2) `opts' first(0) what(0)
assert reldif(extra[2], 500 - (600 - 1 + 1 - ln(2))) < 1e-14 & reldif(lfaclv[2], -99) < 1e-14 & reldif(lintlv[2], exp(500)) < 1e-12
list lprodlv lfaclv lintlv extra in 2, noobs
* Above level 2 a level below whose integral is under 1e-307 stops the step: lnf() missing.
scalar LNF = 1
replace lintprv = 0 in 1
global HG_wt2 g
_gllamm_lnu, levno(3) `opts' first(0) what(0)
assert LNF == .
* The weighted log terms of the level below, reset afterwards.
replace lintprv = 2
_gllamm_lnu, levno(3) `opts' first(1) what(0)
assert lintprv[1] == 0 & lfacprv[1] == 0 & reldif(lprodlv[2], 2 * ln(2)) < 1e-14
* what(2): the posterior probability of the point is 1 at a first point of one point.
generate double p1 = 5
generate double p2 = 5
global HG_p1 p1
global HG_p2 p2
matrix M_ip = (2, 1)
_gllamm_lnu, levno(2) `opts' first(1) what(2)
assert reldif(p1[1], 1) < 1e-14 & reldif(p1[4], 1) < 1e-14
* A later point (the second, log prior weight -2): the first scaled by exp(extra), the second
* the point's term.
matrix M_ip = (2, 2)
replace lintprv = ln(_n)
_gllamm_lnu, levno(2) `opts' first(0) what(2)
assert reldif(p2[2], exp(-2 + lprodlv[2] + lfaclv[2])) < 1e-14 & reldif(p1[1], exp(extra[2])) < 1e-14
* what(1): the moments of the level below, weighted by the point's term, added to this level's.
generate double e1 = 2
generate double e2 = 10
generate double v1 = 3
generate double v2 = 20
global HG_tprf 1
global HG_E11 e1
global HG_E12 e2
global HG_V111 v1
global HG_V112 v2
matrix M_nrfc = (1, 1, 1 \ 2, 2, 2)
matrix M_ip = (2, 1)
_gllamm_lnu, levno(2) `opts' first(1) what(1)
assert e2[1] == 12 & v2[4] == 23
* lzprobg with the adaptive correction (z^2 - e^2)/2 + ln s of each latent variable.
global HG_lzpr lzprobg
global HG_adapt 1
global HG_SD1 st
matrix M_nrfc = (1, 2, 2 \ 1, 1, 1)
matrix M_znow = (.5)
matrix M_nip = (1, 1 \ 1, 1)
_gllamm_lnu, levno(2) `opts' first(1) what(0)
assert reldif(lfaclv[2], -(lprodlv[2] - 1 + (.25 - 4) / 2)) < 1e-14
global HG_lzpr lzprobf
global HG_adapt 0
matrix M_nrfc = (1, 1, 1 \ 1, 1, 1)
* Errors of _gllamm_lnu: the first missing option, the macros, the matrices, the routine.
foreach c in "198 lintlv(lintlv)" "198 levno(2) lintlv(lintlv) lintprv(lintprv)" {
	gettoken rc line : c
	capture noisily _gllamm_lnu, `line'
	assert _rc == `rc'
}
global HG_lzpr nosuch
capture noisily _gllamm_lnu, levno(2) `opts' first(1) what(0)
assert _rc == 198
global HG_lzpr lzprobf
global HG_adapt
capture noisily _gllamm_lnu, levno(2) `opts' first(1) what(0)
assert _rc == 198
global HG_adapt x
capture noisily _gllamm_lnu, levno(2) `opts' first(1) what(0)
assert _rc == 198
global HG_adapt 0
matrix drop M_ip
capture noisily _gllamm_lnu, levno(2) `opts' first(1) what(0)
assert _rc == 111
