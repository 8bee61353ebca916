* _mlogit: the fit with its base outcome, e() results and table, the outcome and base errors,
* two outcomes against the logit, value labels as equation names, constraints, scores and
* robust variances.
set obs 30
generate x = mod(_n*7,11)/5
generate y = 1 + (x+2*mod(_n*5,7)/7 > 1.6) + (x+2*mod(_n*5,7)/7 > 2.5)
_mlogit y x
assert reldif(e(ll), -23.245822) < 1e-7 & reldif(e(ll_0), -31.647605) < 1e-7
assert reldif(e(chi2), 2*(e(ll) - e(ll_0))) < 1e-12 & round(e(chi2), .01) == 16.80
assert reldif([2]_b[x], 3.479779) < 1e-6 & reldif([2]_se[x], 1.240682) < 1e-6
assert reldif([3]_b[_cons], -3.846187) < 1e-6 & [1]_b[x] == 0
assert e(N) == 30 & e(df_m) == 2 & e(k_out) == 3 & e(baseout) == 1 & e(ibaseout) == 1
assert "`e(cmd)'" == "mlogit" & "`e(predict)'" == "mlogit_p" & "`e(chi2type)'" == "LR"
assert `"`e(eqnames)'"' == `"`"2"' `"3"'"'
matrix out = e(out)
assert out[1,1] == 1 & out[1,2] == 2 & out[1,3] == 3
_mlogit, rrr
* Probabilities: exp(xb_k) / (1 + exp(xb_2) + exp(xb_3)) for an equation's outcome, 1 over the
* same sum for the base; each equation's index alone, and the three sum to 1. The default is
* the first equation's outcome.
foreach k in 1 2 3 {
	predict double p`k', outcome(`k')
	if `k' > 1 predict double xb`k', xb outcome(`k')
}
predict double pd
assert reldif(xb2, [2]_b[x]*x + [2]_b[_cons]) < 1e-14 & reldif(xb3, [3]_b[x]*x + [3]_b[_cons]) < 1e-14
assert reldif(p1, 1/(1 + exp(xb2) + exp(xb3))) < 1e-14
assert reldif(p2, exp(xb2)/(1 + exp(xb2) + exp(xb3))) < 1e-14
assert reldif(p3, exp(xb3)/(1 + exp(xb2) + exp(xb3))) < 1e-14
assert reldif(p1 + p2 + p3, 1) < 1e-14 & pd == p2
drop p1 p2 p3 xb2 xb3 pd
* The base outcome: the most frequent, ties to the smallest value; baseoutcome(.) is no base.
quietly _mlogit y x, baseoutcome(.)
assert e(baseout) == 1
quietly _mlogit y x, baseoutcome(3)
assert e(ibaseout) == 3 & reldif([1]_b[x], -3.479779) < 1e-6
* notable prints nothing; a redisplay after another estimator fails with 301.
_mlogit y x, notable nolog
capture noisily _mlogit y x, baseoutcome(7)
assert _rc == 111
generate y2 = y == 2
quietly _mlogit y2 x
scalar ll = e(ll)
quietly _logit y2 x
assert reldif(e(ll), ll) < 1e-10
capture noisily _mlogit
assert _rc == 301
* Value-label texts name the equations.
label define out 1 "low" 2 "mid" 3 "high"
label values y out
quietly _mlogit y x
assert `"`e(eqnames)'"' == `"`"mid"' `"high"'"' & reldif([high]_b[_cons], -3.846187) < 1e-6
label values y
* get(_b) before version 6 is "_b" as stored, a row per equation, whose columns name the
* coefficients of one equation without an equation name (its transpose has as many row names
* as rows); from version 6 one row holds the equations side by side, their names on the columns.
generate z = mod(_n*3,5)
quietly _mlogit y x z
version 5: matrix G = get(_b)
assert rowsof(G) == 2 & colsof(G) == 3 & "`: colfullnames G'" == "x z _cons" & "`: rownames G'" == "y1 y2"
assert G[1,2] == [2]_b[z] & G[2,1] == [3]_b[x] & G[2,3] == [3]_b[_cons]
matrix T = G'
assert "`: rowfullnames T'" == "x z _cons" & "`: colnames T'" == "y1 y2"
matrix G = get(_b)
assert rowsof(G) == 1 & colsof(G) == 6 & "`: colfullnames G'" == "2:x 2:z 2:_cons 3:x 3:z 3:_cons"
version 5: matrix V = get(VCE)
assert rowsof(V) == 6 & "`: rowfullnames V'" == "`: colfullnames G'"
drop z
* Constraints: equal slopes, which these data nearly have; a coefficient held at 0 with the
* parameter count reduced; the same constraint twice is redundant.
constraint define 1 [3]x = [2]x
_mlogit y x, constraints(1) nolog
assert reldif([2]_b[x], [3]_b[x]) < 1e-12 & reldif(e(ll), -23.245822) < 1e-7 & e(df_m) == 1
constraint define 2 [2]x = 0
quietly _mlogit y x, constraints(2)
assert [2]_b[x] == 0 & [2]_se[x] == 0 & e(df_m) == 1 & reldif(e(ll), -30.452389) < 1e-7
constraint define 3 [2]x = 0
capture noisily _mlogit y x, constraints(2 3)
assert _rc == 412
* A matrix named in constraints() is the constraint matrix, a row per constraint over the
* p = 4 coefficients (equation by equation) and its constant: the fits of constraints 1 and 2;
* a matrix of another width is a conformability error.
matrix C = (1, 0, -1, 0, 0)
quietly _mlogit y x, constraints(C)
assert reldif([2]_b[x], [3]_b[x]) < 1e-12 & reldif(e(ll), -23.245822) < 1e-7 & e(df_m) == 1
matrix C = (1, 0, 0, 0, 0)
quietly _mlogit y x, constraints(C)
assert [2]_b[x] == 0 & reldif(e(ll), -30.452389) < 1e-7 & e(df_m) == 1
matrix C = (1, 0, 0)
capture noisily _mlogit y x, constraints(C)
assert _rc == 503
* Scores sum to 0 at the maximum; robust and clustered variances with the Wald test over the
* coefficients but the constants.
_mlogit y x, robust score(s*) nolog
assert "`e(scorevars)'" == "s1 s2" & "`e(vcetype)'" == "Robust" & "`e(chi2type)'" == "Wald" & e(df_m) == 2
foreach v in s1 s2 {
	quietly summarize `v'
	assert abs(r(sum)) < 1e-8
}
generate c = mod(_n, 6)
quietly _mlogit y x, cluster(c)
assert e(N_clust) == 6 & "`e(clustvar)'" == "c"
* Outcome counts: 51 distinct values are too many, one is too few.
drop _all
set obs 51
generate y = _n
capture noisily _mlogit y
assert _rc == 149
replace y = 1
capture noisily _mlogit y
assert _rc == 148
