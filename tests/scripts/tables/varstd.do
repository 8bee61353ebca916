* _varfstd, _fevdstd and _sfevdstd with K = 2 against direct matrix formulas; shape errors.
drop _all
set obs 4
generate x = _n
replace x = . in 3
replace x = 3 in 4
generate byte touse = _n < 4
matrix btp0 = I(2)
matrix theta0 = (1,.5\0,1)
matrix V = (1,.5,0,0\.5,2,0,0\0,0,3,0\0,0,0,4)
matrix omh = J(2,2,0)
_varfstd x, qt(qt) zt(zt) btp(btp) theta(theta) omh(omh) v2(V) tempa(ta) tempb(tb) ///
    tempc(tc) work(wk) touse(touse) constant(1) step(1) eqs(2) vcols(4)
* the missing x counts as 0: sum of (z kron Theta) V (z kron Theta)' over z = (1,1), (1,2), (1,0)
matrix Z = (1,1\1,2\1,0)
matrix S = J(2,2,0)
forvalues t = 1/3 {
    matrix Q = Z[`t',1...] # theta0
    matrix S = S + Q*V*Q'
}
assert mreldif(omh, S) < 1e-15 & omh[1,2] == 14.5
foreach m in qt zt ta tb tc wk {
    capture confirm matrix `m'
    assert _rc == 111
}
* a Theta whose shape does not fit
matrix theta0 = (1,.5,1\0,1,1)
capture noisily _varfstd x, qt(qt) zt(zt) btp(btp) theta(theta) omh(omh) v2(V) tempa(ta) ///
    tempb(tb) tempc(tc) work(wk) touse(touse) constant(1) step(1) eqs(2) vcols(4)
assert _rc == 503
capture noisily _varfstd x, qt(qt) zt(zt) btp(btp) theta(theta) omh(omh) v2(V) tempa(ta) ///
    tempb(tb) tempc(tc) work(wk) touse(touse) constant(1) step(0) eqs(2) vcols(4)
assert _rc == 198
* _fevdstd at h = 1 with Phi_0 = I: omega_ij = (e_i Theta_0 e_j')^2 / (e_i Sigma e_i')
matrix phi0 = I(2)
matrix sigu = (2,.5\.5,1)
matrix P = (1.4142136,0\.35355339,.93541435)
matrix th0 = P
matrix mse = J(2,1,0)
matrix G0 = J(4,3,.1)
matrix D = J(4,3,.2)
matrix H = J(4,3,.3)
matrix V2 = I(3)
matrix SS = I(3)
matrix oms = J(2,2,0)
matrix omb = J(2,2,0)
matrix ome = J(2,2,0)
matrix et1 = (1,0)
matrix et2 = (0,1)
forvalues i = 1/2 {
    matrix z3`i' = J(1,3,0)
    matrix z6`i' = J(1,3,0)
}
local scratch zp2a(a1) zp2(a2) ftempa(a3) ftempb(a4) ftempc(a5) ftempd(a6) worka(a7) ///
    z1name(a8) z4name(a9) zp0name(a10) ftempe(a11) ftempf(a12) ftempg(a13) littled(a14) ///
    dbar(a15) workb(a16) workc(a17)
_fevdstd, `scratch' et(et) phi(phi) eqs(2) im1(0) sigu(sigu) mse(mse) z3(z3) gname(G) k2p(3) ///
    ksum(3) dname(D) z6(z6) theta(th) omegas(oms) omegab(omb) pname(P) hname(H) v2(V2) ///
    sigsig(SS) omegaerr(ome)
assert reldif(omb[1,1], 2/2) < 1e-7 & omb[1,2] == 0 & reldif(omb[2,1], .125) < 1e-7
assert mse[1,1] == 2 & mse[2,1] == 1
capture confirm matrix a1
assert _rc == 111
* a zero row of Sigma at h = 1
matrix sigu = (0,0\0,1)
matrix mse = J(2,1,0)
capture noisily _fevdstd, `scratch' et(et) phi(phi) eqs(2) im1(0) sigu(sigu) mse(mse) z3(z3) ///
    gname(G) k2p(3) ksum(3) dname(D) z6(z6) theta(th) omegas(oms) omegab(omb) pname(P) ///
    hname(H) v2(V2) sigsig(SS) omegaerr(ome)
assert _rc == 498
* a D of the wrong shape
matrix D = J(3,3,.2)
capture noisily _fevdstd, `scratch' et(et) phi(phi) eqs(2) im1(0) sigu(sigu) mse(mse) z3(z3) ///
    gname(G) k2p(3) ksum(3) dname(D) z6(z6) theta(th) omegas(oms) omegab(omb) pname(P) ///
    hname(H) v2(V2) sigsig(SS) omegaerr(ome)
assert _rc == 503
* _sfevdstd at h = 1: out[j,i] = z_e (G V2 G' + (S # J A J') Sig0 (S # J A J')') z_e', e = (i-1)K + j
matrix J = I(2)
matrix Sv = I(2)
matrix A0 = (1,.5\0,1)
matrix Gs0 = (1,0,0\0,1,0\0,0,1\1,1,1)
matrix V2s = (2,.5,0\.5,1,0\0,0,1)
matrix Sig0 = (1,0,0,0\0,2,0,0\0,0,1,0\0,0,0,1)
matrix Z0 = (1,0,0,0\0,1,0,0\0,0,1,1\0,1,0,1)
matrix out = J(2,2,7)
_sfevdstd, stdsfevdm(out) biga(A) svari(Sv) svarmid(b1) tempa(b2) bigj(J) tempb(b3) v2(V2s) ///
    svarg(Gs) tempc(b4) svarq4j(b5) svarsighb(b6) svarq4i(b7) svarsig0(Sig0) svarz(Z) ///
    tempd(b8) tempe(b9) worka(b10) workb(b11) workc(b12) eqs(2) im1(0)
matrix W = Sv # (J*A0*J')
matrix Mid = Gs0*V2s*Gs0' + W*Sig0*W'
matrix E = Z0*Mid*Z0'
assert reldif(out[1,1], E[1,1]) < 1e-15 & reldif(out[2,1], E[2,2]) < 1e-15
assert reldif(out[1,2], E[3,3]) < 1e-15 & reldif(out[2,2], E[4,4]) < 1e-15
capture confirm matrix b7
assert _rc == 111
* svarg0 rows that differ from r n
matrix Gs0 = (1,0,0\0,1,0\0,0,1)
capture noisily _sfevdstd, stdsfevdm(out) biga(A) svari(Sv) svarmid(b1) tempa(b2) bigj(J) ///
    tempb(b3) v2(V2s) svarg(Gs) tempc(b4) svarq4j(b5) svarsighb(b6) svarq4i(b7) ///
    svarsig0(Sig0) svarz(Z) tempd(b8) tempe(b9) worka(b10) workb(b11) workc(b12) eqs(2) im1(0)
assert _rc == 503
capture noisily _sfevdstd, stdsfevdm(out) biga(A) eqs(2) im1(0)
assert _rc == 198
