* cox: the fit under each ties method, e() results and replay, the order of entries, failures
* and censorings in the risk set, strata, delayed entry and subject records, time-varying
* covariates, weights, robust variances, residuals, baseline functions, the frailty penalty,
* the evaluation-only options and the option errors.
* Data C: twelve observations with five tied pairs of failure times and three censored.
set obs 12
generate t = 1 + mod(_n*5,7)
generate x = mod(_n*3,5) - 2
generate z = mod(_n,2)
generate d = mod(_n,4) != 0
generate n0 = _n
cox t x z, dead(d)
assert reldif(e(ll), -16.463222) < 1e-7 & reldif(e(ll_0), -17.508006) < 1e-7 & reldif(e(chi2), 2.089568) < 1e-6
assert reldif(_b[z], .8133893) < 1e-6 & reldif(_se[z], .7105531) < 1e-6 & reldif(_b[x], -.2584805) < 1e-6
assert "`e(cmd)'" == "cox" & "`e(ties)'" == "breslow" & "`e(method)'" == "breslow" & "`e(depvar)'" == "t"
assert e(N) == 12 & e(df_m) == 2 & "`e(chi2type)'" == "LR" & "`e(predict)'" == "cox_p"
cox, hr
* Each ties method: its log likelihood, _b[x] and e(method).
foreach c in "efron -16.234064 -.257211 efron" "exactp -14.772581 -.2852706 partial" "exactm -14.846089 -.2571241 marginal" {
	tokenize `c'
	quietly cox t x z, dead(d) `1'
	assert reldif(e(ll), `2') < 1e-7 & reldif(_b[x], `3') < 1e-6 & "`e(method)'" == "`4'" & "`e(ties)'" == "`4'"
}
* Martingale and Schoenfeld residuals, the cumulative hazard and the survivor (Breslow).
quietly cox t x z, dead(d) mgale(m) schoenfeld(s1 s2) basechazard(H) basesurv(S) basehc(h)
assert reldif(m[1], -.173106) < 1e-5 & reldif(m[3], .780437) < 1e-5 & reldif(m[4], -1.038235) < 1e-6
assert reldif(s1[7], -.594041) < 1e-5 & s1[4] == . & s1[8] == . & s2[12] == .
summarize s1, meanonly
assert abs(r(sum)) < 1e-6
summarize s2, meanonly
assert abs(r(sum)) < 1e-6
assert reldif(H[7], .048965) < 1e-5 & reldif(H[3], .163238) < 1e-5 & reldif(H[4], 1.038235) < 1e-6
* One failure at t = 1: S = (1 - r/S0)^(1/exp(xb)); a censored observation carries the values
* of the last failure time at or before its exit; basehc is missing when censored.
assert reldif(S[7], .948531) < 1e-5 & S[8] == S[1] & H[8] == H[1] & h[8] == . & h[7] < .
* TESTB: the survivor from the bisection agrees with the closed form of a single failure.
quietly cox t x z, dead(d) basesurv(Sb) TESTB
assert reldif(S, Sb) < 1e-6
* Efron: Schoenfeld residuals sum to 0; without ties the martingale residuals equal Breslow's.
quietly cox t x z, dead(d) efron schoenfeld(sf1 sf2)
summarize sf1, meanonly
assert abs(r(sum)) < 1e-6
preserve
replace t = _n + mod(_n, 3) / 10
quietly cox t x z, dead(d) efron mgale(m1)
quietly cox t x z, dead(d) mgale(m2)
assert reldif(m1, m2) < 1e-9
restore
* noadjust drops the factor N/(N - 1) of the robust variance.
quietly cox t x z, dead(d) robust
matrix V1 = e(V)
quietly cox t x z, dead(d) robust noadjust
matrix V2 = e(V) * 12 / 11
assert mreldif(V1, V2) < 1e-12
* Without ties every method gives the same estimates and e(ties) is "none".
preserve
replace t = _n + mod(_n, 3) / 10
foreach m in breslow efron exactp exactm {
	quietly cox t x z, dead(d) `m'
	assert "`e(ties)'" == "none"
	if "`m'" == "breslow" {
		local b = _b[x]
		local ll = e(ll)
	}
	assert reldif(_b[x], `b') < 1e-9 & reldif(e(ll), `ll') < 1e-9
}
cox t x z, dead(d) efron nolog
restore
* Robust: the sandwich of the score residuals with the factor N/(N - 1); clusters.
quietly cox t x z, dead(d) esr(r*)
matrix V = e(V)
matrix accum M = r1 r2, noconstant
matrix R = V * M * V * 12 / 11
quietly cox t x z, dead(d) robust
matrix RV = e(V)
assert mreldif(RV, R) < 1e-10 & "`e(vcetype)'" == "Robust" & "`e(chi2type)'" == "Wald" & "`e(crittype)'" == "log pseudolikelihood"
generate c = ceil(_n / 3)
cox t x z, dead(d) cluster(c) nolog
assert e(N_clust) == 4 & "`e(clustvar)'" == "c"
* Weights: fweights count observations; aweights and pweights leave N at the observations.
generate w = 1 + mod(_n, 3)
quietly cox t x z [fweight=w], dead(d)
local ll = e(ll)
local b = _b[x]
assert e(N) == 24
preserve
expand w
quietly cox t x z, dead(d)
assert reldif(e(ll), `ll') < 1e-9 & reldif(_b[x], `b') < 1e-9
restore
quietly cox t x z [pweight=w], dead(d)
assert e(N) == 12 & "`e(vcetype)'" == "Robust"
* Strata: the title and footer; basesurv and basechazard start again in each stratum.
cox t x, dead(d) strata(z) basesurv(S2) basechazard(H2) nolog
assert "`e(strata)'" == "z"
sort z t
by z: assert H2 <= H2[_n+1] if _n < _N
assert S2[1] < 1 & S2[7] < 1 & H2[7] < H2[6]
sort n0
* Exit times at or below 0 under strata: every entry precedes the exits of its stratum, so a
* shift of the time axis changes nothing.
preserve
quietly cox t x, dead(d) strata(z)
local ll = e(ll)
replace t = t - 10
quietly cox t x, dead(d) strata(z)
assert reldif(e(ll), `ll') < 1e-12
restore
* A time at which every observation at risk fails: the survivor drops to 0 and stays there.
preserve
replace d = 1 if t == 7
quietly cox t x, dead(d) basesurv(S3) strata(z)
assert S3 == 0 if t == 7
restore
* Time-varying covariates: two equations, the note, e(texp); esr(s*) makes one variable per
* covariate and tvc variable.
cox t x, dead(d) tvc(z) texp(ln(t)) esr(e*) nolog
assert "`e(texp)'" == "ln(t)"
confirm variable e1 e2
capture confirm variable e3
assert _rc != 0
* Entry times: obs 1 (0, 5, fails), 2 (0, 5, censored), 3 (5, 8, fails). At b = 0 the failure at
* 5 sees obs 1 and 2 (the entrant at 5 is not at risk) and the failure at 8 sees obs 3 alone.
preserve
drop _all
input t0 t d x
0 5 1 0
0 5 0 1
5 8 1 0
end
cox t x, t0(t0) dead(d) lnf(L)
assert reldif(L, ln(2)) < 1e-12
restore
* Subject records: implied entry times from id(); two records ending at one time fail.
generate id = ceil(_n / 2)
quietly cox t x, dead(d) id(id)
assert "`e(tvid)'" == "id" & "$S_E_tvid" == "id"
generate t0 = 0
bysort id (t): replace t0 = t[_n-1] if _n == 2
quietly cox t x, dead(d) t0(t0)
assert "`e(t0)'" == "t0"
local ll = e(ll)
quietly cox t x, dead(d) id(id)
assert reldif(e(ll), `ll') < 1e-12
sort n0
* The gamma frailty: the penalty at b = 0 is sum over groups of -u + (u + D)(1 - ln(u + D)) +
* u ln(u) + lngamma(u + D) - lngamma(u), u = 1/theta, D the group's failures.
generate g = 1 + mod(_n, 3)
quietly cox t x z, dead(d) lnf(L0)
cox t x z, dead(d) theta(.5) gampen(g) lnf(L1)
local pen = 0
forvalues k = 1/3 {
	quietly count if g == `k' & d
	local D = r(N)
	local pen = `pen' - 2 + (2 + `D') * (1 - ln(2 + `D')) + 2 * ln(2) + lngamma(2 + `D') - lngamma(2)
}
assert reldif(L1, L0 - `pen') < 1e-12
quietly cox t x z, dead(d) theta(.5) gampen(g)
matrix eb = e(b)
assert reldif(_b[x], -.3144671) < 1e-6 & reldif(_b[__w_3], -.3668745) < 1e-6 & colsof(eb) == 5
* Gradient and Hessian against differences of lnf(), for each method (and time-varying
* covariates under Breslow and Efron) at b = (.3, -.4).
matrix B = (.3, -.4)
foreach m in "z, breslow" "z, efron" "z, exactp" "z, exactm" ", tvc(z)" ", efron tvc(z) texp(ln(t))" {
	cox t x `m' dead(d) matfrom(B) lnf(f0) gradient(G) hessian(HH)
	assert issymmetric(HH)
	matrix B1 = B
	matrix B1[1,1] = .3 + 1e-6
	quietly cox t x `m' dead(d) matfrom(B1) lnf(f1)
	assert reldif((f1 - f0) / 1e-6, G[1,1]) < 1e-4
	matrix B1 = B
	matrix B1[1,2] = -.4 + 1e-6
	quietly cox t x `m' dead(d) matfrom(B1) gradient(G1)
	assert reldif((G1[1,1] - G[1,1]) / 1e-6, HH[1,2]) < 1e-4 & reldif((G1[1,2] - G[1,2]) / 1e-6, HH[2,2]) < 1e-4
}
* A large tie group (600 observations, 3 times): the exact partial likelihood stays in range and a
* constant offset of 300 (risk scores near exp(300)) changes nothing.
preserve
drop _all
set obs 600
generate t = 1 + mod(_n, 3)
generate x = mod(_n * sqrt(2), 1)
generate d = mod(_n * sqrt(5), 1) > .3
generate o = 300
quietly cox t x, dead(d) exactp
assert reldif(e(ll), -700.362420816) < 1e-10 & reldif(_b[x], .09671879301) < 1e-8
local ll = e(ll)
quietly cox t x, dead(d) exactp offset(o)
assert reldif(e(ll), `ll') < 1e-12
restore
* The Hessian at the estimates inverts to e(V); a matfrom() of the wrong width is ignored.
quietly cox t x z, dead(d)
matrix B = e(b)
matrix V = e(V)
quietly cox t x z, dead(d) matfrom(B) hessian(HH)
matrix HI = syminv(HH)
assert mreldif(HI, V) < 1e-8
matrix B = (1, 2, 3)
cox t x z, dead(d) matfrom(B) lnf(L)
assert reldif(L, 17.508006) < 1e-7
* Under by, the variables are made in the last group only; an empty group is skipped.
generate grp = _n > 6
sort grp t
quietly by grp: cox t x, dead(d) mgale(mg)
assert mg == . if grp == 0
assert mg < . if grp == 1
by grp: cox t x if grp == 0 & _n == 1, dead(d)
sort n0
* basehazard() is the version-6 name of basehc().
version 6: quietly cox t x, dead(d) basehazard(bh)
confirm variable bh
capture noisily cox t x, dead(d) basehazard(bh2)
assert _rc == 198
* A risk score that overflows reaches the optimizer as a missing likelihood.
matrix B = (800, 0)
capture noisily cox t x z, dead(d) matfrom(B) nolog
assert _rc == 430
* Errors: each line and its return code.
generate w2 = cond(_n == 2, -1, 1)
generate w3 = cond(_n == 2, 1.5, 1)
generate g0 = cond(_n == 5, 0, g)
foreach c in "198 t x, breslow efron" "101 t x [fweight=w], exactp" "101 t x [fweight=w], efron" "101 t x, exactp tvc(z)" ///
	"101 t x, exactm robust" "101 t x [pweight=w], exactm" "101 t x, schoenfeld(a) exactm" "101 t x [iweight=w], robust" ///
	"198 t x, theta(0) gampen(g)" "198 t x, theta(.) gampen(g)" "198 t x, theta(.5)" "198 t x, texp(t)" ///
	"198 t x z, tvc(d) esr(a b c d)" "198 t x, id(id) t0(t0)" "402 t x [fweight=w2]" "401 t x [fweight=w3]" ///
	"459 t x, theta(.5) gampen(g0)" "2000 t x in 1" "459 t x, tvc(z) texp(cond(d, ., t)) dead(d)" {
	gettoken rc line : c
	capture noisily cox `line'
	assert _rc == `rc'
}
* After a failure in the set-up the variables the options made are gone and the user's own stay.
replace t0 = t in 3
foreach c in "498 t x, t0(t0) mgale(n1) esr(n2) basesurv(n3)" "459 t x, theta(.5) gampen(g0) mgale(n1) basesurv(n3)" ///
	"2000 t x if t > 99, mgale(n1) esr(n2)" {
	gettoken rc line : c
	capture noisily cox `line'
	assert _rc == `rc'
	foreach v in n1 n2 n3 {
		capture confirm variable `v'
		assert _rc != 0
	}
	confirm variable t x t0 g0
}
replace t0 = 0 in 3
replace t = t[1] if id == 1
capture noisily cox t x, dead(d) id(id)
assert _rc == 498
* More parameters (covariates and frailty groups) than matsize.
quietly set matsize 10
capture noisily cox t x z, dead(d) theta(1) gampen(n0)
assert _rc == 908
regress t x
capture noisily cox
assert _rc == 301
