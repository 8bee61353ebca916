* _svy: survey means, totals and ratios (data SV: 12 observations, two strata of three PSUs).
* The reference values of the designs are those of the R survey package on the same data.
set obs 12
generate y = mod(_n*7,11)
generate x = 1 + mod(_n*5,7)
generate st = 1 + (_n>6)
generate p = ceil(_n/2)
generate w = 1 + mod(_n,4)
generate g = 1 + mod(_n,2)
generate half = .5
generate four = 4
* near a b: a and b agree to 12 digits
program define near
	assert reldif(`1', `2') < 1e-12
end
* success prints nothing and posts the one-estimate results
_svy y
assert r(N) == 12 & r(N_strata) == 1 & r(N_psu) == 12 & r(N_pop) == 12 & r(errcode) == 0
near r(estimate) 31/6
near r(Var) 31/36
assert r(N_by) == . & r(N_sub) == . & r(Var_srs) == .
* designs: options | estimate | variance | strata | PSUs | population
foreach c in "none|31/6|31/36|1|12|12" "strata(st) psu(p)|31/6|31/72|2|6|12" "strata(st) psu(p) fpc(half)|31/6|31/144|2|6|12" "strata(st) psu(p) fpc(four)|31/6|31/288|2|6|12" "psu(p)|31/6|49/90|1|6|12" "strata(st)|31/6|61/72|2|12|12" "type(t)|62|124|1|12|12" "type(t) psu(p)|62|78.4|1|6|12" "type(t) strata(st)|62|122|2|12|12" "type(r)|31/26|.10001679021933918|1|12|12" "[pw=w] strata(st) psu(p)|5.2|.8355555555555555|2|6|30" "[pw=w] type(t) strata(st) psu(p)|156|752|2|6|30" "[pw=w] type(r) strata(st) psu(p)|1.3565217391304347|.23095345714173396|2|6|30" "[pw=w]|5.2|1.3275151515151513|1|12|30" "[pw=w] psu(p)|5.2|1.0986666666666665|1|6|30" "[pw=w] type(t) psu(p)|156|988.8|1|6|30" {
	tokenize "`c'", parse("|")
	local vars y
	if strpos("`1'", "type(r)") {
		local vars y x
	}
	if "`1'" == "none" {
		_svy `vars'
	}
	else if substr("`1'", 1, 1) == "[" {
		local wgt = substr("`1'", 1, 6)
		local opts = substr("`1'", 7, .)
		_svy `vars' `wgt', `opts'
	}
	else {
		_svy `vars', `1'
	}
	near r(estimate) `3'
	near r(Var) `5'
	assert r(N_strata) == `7' & r(N_psu) == `9' & r(N_pop) == `11' & r(N) == 12
}
* slots: variable j, group g at j*G + g; ratio pairs keep the numerator's slot; default names
_svy (y) (y x), type(m r) b(B)
matrix list B
near B[1,1] 31/6
near B[1,2] 31/26
local c : colnames B
assert "`c'" == "c1 c2" & r(estimate) == . & r(errcode) == 0
* two groups: estimates, variances and covariance as the survey package's svyby
_svy y [pw=w], strata(st) psu(p) by(g) nby(2) b(B) variance(V) obs(O) npop(P)
matrix list V
near B[1,1] 31/6
near B[1,2] 5.2222222222222223
near V[1,1] 1.9320987654320987
near V[2,2] 3.2961438805060199
near V[2,1] -1.3779149519890261
assert O[1,1] == 6 & O[1,2] == 6 & P[1,1] == 12 & P[1,2] == 18
assert r(N_by) == 2 & r(N_sub) == . & r(N) == 12 & r(N_pop) == 30
* three types with two groups: eight slots, two removed
_svy (y) (y x) (x) [pw=w], type(t r m) strata(st) psu(p) by(g) nby(2) b(B) variance(V)
assert colsof(B) == 6 & rowsof(V) == 6
foreach c in "1|62|477.99999999999994" "2|94|1371.9999999999998" "3|1.3777777777777778|.25343697607072091" "4|1.3428571428571427|.73332977925864196" "5|3.75|.5034722222222221" "6|3.8888888888888888|1.7012650510592893" {
	tokenize "`c'", parse("|")
	near B[1,`1'] `3'
	near V[`1',`1'] `5'
}
* a subpopulation of one group; a whole PSU outside it still counts in its stratum
generate sub = g == 1
_svy y [pw=w], strata(st) psu(p) by(sub)
assert r(N) == 12 & r(N_by) == 1 & r(N_sub) == 6 & r(N_subpop) == 12 & r(N_psu) == 6
near r(Var) 1.9320987654320987
generate sub2 = p != 2
_svy y [pw=w], strata(st) psu(p) by(sub2)
near r(estimate) 4.4
near r(Var) .66559999999999986
_svy y [pw=w], type(t) strata(st) psu(p) by(sub2)
near r(estimate) 110
near r(Var) 1119.9999999999998
* totals of two groups without a design: covariance from the common sample
_svy y, type(t) by(g) nby(2) variance(V)
near V[1,1] 127.63636363636361
near V[2,1] -87.272727272727266
near V[2,2] 170.90909090909091
* zero weight sums and zero denominators: 1e99 with zero variance, no failure
generate z = 0
_svy y z, type(r)
assert r(estimate) == 1e99 & r(Var) == 0 & r(errcode) == 4
generate w0 = w * (g == 1)
_svy y [pw=w0], by(g) nby(2) b(B) variance(V)
assert B[1,2] == 1e99 & V[2,2] == 0 & V[2,1] == 0 & r(errcode) == 3
near B[1,1] 31/6
generate d = cond(g == 2, 0, x)
_svy (y) (y d) [pw=w0], type(m r) by(g) nby(2) b(B) variance(V)
assert B[1,4] == 1e99 & V[4,4] == 0 & r(errcode) == 4
near B[1,3] 62/45
* the SRS variance: of a mean sum w(y-m)^2/(W(N-1)), of a total W sum w(y-m)^2/(N-1)
generate double dev = w * (y - 5.2)^2
quietly summarize dev
local ss = r(sum)
_svy y [pw=w], strata(st) psu(p) vsrs(S)
near S[1,1] `ss'/(30*11)
near r(Var_srs) `ss'/(30*11)
_svy y [pw=w], type(t) strata(st) psu(p) vsrs(*)
near r(Var_srs) 30*`ss'/11
capture matrix list S2
assert _rc == 111
* ... with fpc, scaled by 1 - N/W; within groups (srssubpop) no covariance between groups
generate f = 100
_svy y [pw=w], fpc(f) vsrs(*)
near r(Var_srs) `ss'/(30*11)*(1-12/30)
generate double dev1 = w * (y - 31/6)^2 if g == 1
generate double dev2 = w * (y - 94/18)^2 if g == 2
quietly summarize dev1
local s1 = r(sum)
quietly summarize dev2
local s2 = r(sum)
_svy y [pw=w], strata(st) psu(p) by(g) nby(2) vsrs(S) srssubpop
assert S[2,1] == 0
near S[1,1] `s1'/(12*5)
near S[2,2] `s2'/(18*5)
* jackknife: replicate values one per PSU give (n-1)/n sum (y-m)^2, or the first weight of
* each stratum times the stratum's sum of squares
quietly summarize y
local ssy = r(Var)*11
_svy y, jknife vsrs(*)
near r(Var) 11/12*`ssy'
near r(Var_srs) (11/12)*(11/12^3)*`ssy'
generate jw = .5
_svy y [pw=jw], jknife
near r(Var) .5*`ssy'
generate jw2 = cond(_n == 1, .25, cond(_n == 7, .75, 1))
quietly summarize y if st == 1
local ss1 = r(Var)*5
quietly summarize y if st == 2
local ss2 = r(Var)*5
_svy y [pw=jw2], jknife strata(st)
near r(Var) .25*`ss1'+.75*`ss2'
generate jw0 = cond(_n == 3, 0, 1)
_svy y [pw=jw0], jknife
* failures of the design post nothing
generate st3 = cond(p == 6, 3, st)
generate one = 1
generate mixed = cond(st == 1, .5, 4)
generate neg = -1
generate double f1 = cond(_n == 2, 100.000001, 100)
generate f2 = cond(_n == 2, 101, 100)
generate two = 2
foreach c in "in 1|460" "y, psu(one)|460" "y, strata(st3) psu(p)|460" "y, strata(st3) psu(p) novariance|460" "y, jknife strata(st3) psu(p)|460" "y, strata(st) psu(p) fpc(mixed)|462" "y, fpc(neg)|462" "y, fpc(f2)|462" "y, strata(st) psu(p) fpc(two)|462" "y, strata(st) psu(p) fpc(f1)|0" {
	tokenize "`c'", parse("|")
	if "`1'" == "in 1" {
		local 1 y in 1
	}
	_svy y
	capture noisily _svy `1'
	assert _rc == `3'
	if `3' {
		assert r(N) == .
	}
}
_svy y, novariance strata(st) psu(p) b(B)
assert r(Var) == 0 & r(N_psu) == 6 & r(N_strata) == 2
near B[1,1] 31/6
* no observations: a note, and r(N) = 0 alone
_svy y if y > 100
assert r(N) == 0 & r(N_strata) == . & r(errcode) == .
generate str3 sst = cond(st == 1, "a", "b")
replace y = . in 12
replace p = . in 11
_svy y, strata(sst) psu(p)
assert r(N) == 10 & r(N_strata) == 2
replace y = mod(_n*7,11) in 12
replace p = 6 in 11
* bad input, refused before r() is cleared
generate nw = cond(_n == 3, -1, 1)
generate gneg = cond(_n == 3, -1, g)
generate ghalf = cond(_n == 3, 1.5, g)
generate bigw = 2
foreach c in "y, jknife novariance|198" "y [pw=bigw], jknife|459" "y, jknife type(t)|198" "y, jknife by(g) nby(2)|198" "y, jknife by(sub) vsrs(*) srssubpop|198" "(y) (x)|198" "(y) (x), type(m m)|198" "y x y, type(r)|198" "y, type(q)|198" "y, type(mean mean mean mean)|198" "y, type(meanmeanmeanmeanmean)|198" "(y) (x) (y) (x), type(m t m t)|198" "y, nby(2)|198" "y, by(g) nby(0)|198" "y, by(g)|198" "y, by(gneg) nby(2)|198" "y, by(ghalf) nby(2)|198" "y, obs(O)|198" "y, srssubpop|198" "y, b(1B)|198" "y, strata(st p)|198" "y [pw=nw]|402" "y [aw=w]|101" "y, by(g) nby(2147483647)|908" {
	tokenize "`c'", parse("|")
	_svy y
	capture noisily _svy `1'
	assert _rc == `3'
}
* a refusal while reading the line leaves r() as it was
_svy y
capture _svy y, type(q)
if _rc != 198 error 9
assert r(N) == 12
_svy y [iw=nw]
assert r(N_pop) == 10
set matsize 10
capture noisily _svy y x, by(g) nby(6)
assert _rc == 908
_svy y x, by(g) nby(5)
quietly set matsize 400
capture noisily _sv y
assert _rc == 199
* the design order is found whatever the order of the data; ties keep the data's order, so
* a stratum's jackknife multiplier is that of its first observation as the data stand
generate key = mod(_n*5,12)
sort key
_svy y [pw=w], strata(st) psu(p)
near r(Var) .8355555555555555
_svy y x [pw=w], type(r) strata(sst) psu(p)
near r(Var) .23095345714173396
generate jw3 = cond(_n == 1, .25, 1)
_svy y [pw=jw3], jknife strata(st)
near r(Var) `ss1'+.25*`ss2'
