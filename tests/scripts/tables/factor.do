* factor_cmd8, rotate_cmd8, _rotate_mat and score_cmd8 on fixture F6 (two factors behind six
* variables); the printed tables, r() results and the internal matrices read back with get().
drop _all
set obs 60
generate double n = _n
generate double f1 = mod(7*n,13)/13
generate double f2 = mod(5*n,11)/11
generate double x1 = f1 + .5*mod(3*n,17)/17
generate double x2 = f1 + .3*f2 + .5*mod(11*n,19)/19
generate double x3 = f1 + .6*mod(13*n,23)/23
generate double x4 = f2 + .5*mod(17*n,29)/29
generate double x5 = f2 + .2*f1 + .5*mod(19*n,31)/31
generate double x6 = f2 + .6*mod(23*n,37)/37
* principal factors (the default): every factor above the threshold
factor_cmd8 x1 x2 x3 x4 x5 x6
assert r(N) == 60 & r(k_f) == 2 & reldif(r(lambda1), 2.81814) < 1e-5
assert _result(1) == 60 & _result(2) == 2 & _result(7) == r(lambda1)
matrix Ld = get(Ld)
matrix Psi = get(Psi)
assert rowsof(Ld) == 6 & colsof(Ld) == 2
* uniqueness = 1 - communality
assert reldif(Psi[1,1], 1 - Ld[1,1]^2 - Ld[1,2]^2) < 1e-14
* principal components: unit eigenvectors with non-negative sums, no uniquenesses
factor_cmd8 x1 x2 x3 x4 x5 x6, pc factors(2)
assert reldif(r(lambda2), 1.94689) < 1e-5 & r(k_f) == 2
matrix Ld = get(Ld)
matrix one = J(1,6,1)*Ld
assert one[1,1] >= 0 & one[1,2] >= 0
matrix ss = Ld'*Ld
assert reldif(ss[1,1], 1) < 1e-14 & abs(ss[1,2]) < 1e-14
capture noisily rotate_cmd8
assert _rc == 301
* principal-component factors and varimax
factor_cmd8 x1 x2 x3 x4 x5 x6, pcf
rotate_cmd8
matrix L = get(L)
matrix M = get(M)
assert reldif(L[1,1], -.89918) < 1e-5 & reldif(L[1,2], -.22534) < 1e-4
assert reldif(M[1,1], .66155) < 1e-5 & reldif(M[1,2], .74990) < 1e-5 & reldif(M[2,1], -.74990) < 1e-5
matrix I = M*M'
assert reldif(I[1,1], 1) < 1e-14 & abs(I[1,2]) < 1e-14
* replay shows the unrotated loadings
factor_cmd8
* promax, Horst, trace and factors() of the rotation
rotate_cmd8, promax horst
matrix T = get(M2)
assert rowsof(T) == 2
quietly rotate_cmd8, promax(.5) factors(5)
capture noisily rotate_cmd8, factors(0)
assert _rc == 198
* iterated principal factors and their passes; maximum likelihood and its tests
factor_cmd8 x1 x2 x3 x4 x5 x6, ipf factors(2) citerate(3)
factor_cmd8 x1 x2 x3 x4 x5 x6, ipf factors(2) citerate(1) notableout
factor_cmd8 x1 x2 x3 x4 x5 x6, ml factors(1) nolog
assert r(df_1) == 9 & reldif(r(chi2_1), 105.476) < 1e-5 & r(k_f) == 1
matrix Psi = get(Psi)
assert reldif(Psi[1,1], .857700) < 1e-5
factor_cmd8
factor_cmd8 x1 x2 x3 x4 x5 x6, ml factors(4) nolog
assert r(k_f) == 3
* scoring: regression scores of two factors, excess variables dropped
factor_cmd8 x1 x2 x3 x4 x5 x6, pf factors(2)
score_cmd8 f1s f2s f3s
confirm variable f1s f2s
capture confirm variable f3s
assert _rc == 111
matrix B = get(B)
generate double chk = 0
forvalues j = 1/6 {
    quietly summarize x`j'
    quietly replace chk = chk + B[`j',1]*(x`j' - r(mean))/r(sd)
}
assert reldif(chk, f1s) < 1e-6
score_cmd8 b1, bartlett
capture noisily score_cmd8 g1, bartlett norotate bogus
assert _rc == 198
* _rotate_mat keeps the factor state; a 5 x 1 input comes back as itself
matrix A = (1 \ 2 \ 3 \ 4 \ 5)
_rotate_mat A LL MM
assert mreldif(LL, A) == 0 & MM[1,1] == 1
matrix A = (.8, .3 \ .7, .4 \ .2, .9 \ .3, .8)
_rotate_mat A LL MM, kaiser
matrix list LL
matrix Ld2 = get(Ld)
assert mreldif(Ld2, B) > 0 & rowsof(Ld2) == 6
capture noisily _rotate_mat A LL A
assert _rc == 198
matrix A = J(3,4,1)
capture noisily _rotate_mat A LL MM
assert _rc == 503
* bad input
capture noisily factor_cmd8 x1
assert _rc == 102
capture noisily factor_cmd8 x1 x2, ml
assert _rc == 102
capture noisily factor_cmd8 x1 x2, factors(3)
assert _rc == 198
capture noisily factor_cmd8 x1 x2, pc citerate(2)
assert _rc == 198
capture noisily factor_cmd8 x1 x2 if n > 100
assert _rc == 2000
generate c = 1
factor_cmd8 x1 x2 c, pcf
capture noisily factor_cmd8 c c, pcf
assert _rc == 498
generate x7 = x1 + x2
capture noisily factor_cmd8 x1 x2 x7, ml
assert _rc == 459
* What a failure leaves. One in the options leaves the analysis before it (a replay and a
* rotation still find it); one of the analysis itself (its cross products made, whatever they
* gave) leaves no results, so that a replay, a rotation or a score after it finds none instead
* of taking the earlier analysis for this one.
foreach c in "102 kept x1" "198 kept x1 x2, factors(3)" "2001 none x1 x2 in 1" "2000 none x1 x2 if n > 100" "498 none c c, pcf" "459 none x1 x2 x7, ml" {
	quietly factor_cmd8 x1 x2 x3 x4 x5 x6, pcf
	gettoken rc c : c
	gettoken left line : c
	capture noisily factor_cmd8 `line'
	assert _rc == `rc'
	local want = cond("`left'" == "kept", 0, 301)
	foreach after in factor_cmd8 rotate_cmd8 "score_cmd8 s1 s2" {
		capture quietly `after'
		assert _rc == `want'
		capture drop s1 s2 // any rc
	}
}
* Under by each group is analysed with the options typed, as its sample alone would be; a
* group with no observation in the sample is no failure, a replay under by is refused.
generate byte g = n > 30
sort g
by g: factor_cmd8 x1 x2 x3 x4 x5 x6, pc factors(2)
local l1 = r(lambda1)
if r(N) != 30 | r(k_f) != 2 error 9
quietly factor_cmd8 x1 x2 x3 x4 x5 x6 if g == 1, pc factors(2)
if reldif(r(lambda1), `l1') > 1e-12 | r(N) != 30 error 9
by g: factor_cmd8 x1 x2 x3 x4 x5 x6 if g == 1, pc factors(2) notableout
matrix Ev = get(Ev)
if reldif(Ev[1,1], `l1') > 1e-12 | r(N) != 30 | r(k_f) != 2 error 9
by g: factor_cmd8 x1 x2 x3 x4 x5 x6 if g == 0, pc factors(2) notableout
if r(N) != 0 error 9
bysort g: factor_cmd8 x1 x2 x3, notableout
if r(N) != 30 error 9
capture noisily by g: factor_cmd8
if _rc != 190 error 9
capture noisily by g: factor_cmd8, pc
if _rc != 190 error 9
