* _ologit and _oprobit: cut points alone reproduce the shares; a regressor with the category
* table and scores; robust and clustered variances; the category limits and redisplay.
set obs 6
generate y = cond(_n <= 2, 1, cond(_n == 3, 2, 3))
generate x = mod(_n, 2)
_ologit y
assert reldif(_b[_cut1], -ln(2)) < 1e-12 & abs(_b[_cut2]) < 1e-12
assert reldif(e(ll), -6.0684256) < 1e-7 & e(ll) == e(ll_0) & e(k_cat) == 3 & e(df_m) == 0
matrix cat = e(cat)
assert cat[1,1] == 1 & cat[1,2] == 2 & cat[1,3] == 3
_oprobit y
assert reldif(_b[_cut1], invnormal(1/3)) < 1e-12 & "`e(predict)'" == "oprobi_p"
_oprobit
capture noisily _ologit
assert _rc == 301
* A regressor, the table of categories and one score variable per parameter group.
_ologit y x, table score(s*)
assert "`e(scorevars)'" == "s1 s2 s3"
* The scores of the index and of the cut points of each observation add up to zero.
assert reldif(s1 + s2 + s3, 0) < 1e-12
* At the maximum every score sums to zero over the sample.
foreach v in s1 s2 s3 {
	quietly summarize `v'
	assert abs(r(sum)) < 1e-8
}
generate c = ceil(_n / 2)
quietly _oprobit y x, robust
assert "`e(vcetype)'" == "Robust" & "`e(chi2type)'" == "Wald"
quietly _ologit y x, cluster(c)
assert e(N_clust) == 3 & "`e(clustvar)'" == "c"
* A 51st category fails before any iteration.
drop _all
set obs 60
generate y = _n
capture noisily _ologit y
assert _rc == 149
replace y = min(_n, 50)
capture quietly _ologit y, iterate(0)
assert _rc == 430
assert e(k_cat) == 50
* One category leaves nothing to fit (the likelihood is 1 for every coefficient): both refuse
* it, after the reduction cleared the previous results, so none are left.
generate x = runiform()
generate cst = 1
foreach cmd in _ologit _oprobit {
	capture quietly _ologit y, iterate(0)
	assert _rc == 430 & e(k_cat) == 50
	capture noisily `cmd' cst x
	assert _rc == 148
	assert e(k_cat) == . & "`e(depvar)'" == ""
}
