* _huber: the sandwich R2^-1 R1 R2^-1 replacing the variance of a regression (data D4).
set obs 4
generate x = _n
generate y = cond(_n==1,1,cond(_n==2,3,cond(_n==3,2,4)))
generate one = 1
capture noisily _huber one one
assert _rc == 301
quietly regress y x
* no variables right after regress, one or three variables, a missing depname
capture noisily _huber
assert _rc == 950
foreach c in "one|102" "one one one|103" "one one, depname(nosuch)|111" "one one, group(nosuch)|111" "one one, eform(toolongalabel)|198" {
	gettoken cmd want : c, parse("|")
	gettoken bar want : want, parse("|")
	capture noisily _huber `cmd'
	assert _rc == `want'
}
* h = l = 1: the variance becomes (X'X)^-1
_huber one one
assert reldif(_se[x], sqrt(.2)) < 1e-12 & reldif(_se[_cons], sqrt(1.5)) < 1e-12
assert "`e(cmd)'" == "_huber" & "`e(depvar)'" == "y"
_huber
* h = residuals, l = 1: heteroskedasticity-consistent variance without a small-sample factor
quietly regress y x
predict double e, residuals
_huber e one
matrix V = e(V)
assert reldif(V[1,1], .0324) < 1e-12 & reldif(V[2,1], -.081) < 1e-12 & reldif(V[2,2], .315) < 1e-12
* groups: the group totals enter R1
generate g = ceil(_n/2)
_huber one one, group(g) eform(ratio)
assert reldif(_se[x], sqrt(.32)) < 1e-12 & reldif(_se[_cons], sqrt(2.5)) < 1e-12
* frequency weights of 2 without groups count each observation twice in R1 and R2
generate two = 2
quietly regress y x
_huber one one [fweight=two]
assert reldif(_se[x], sqrt(.1)) < 1e-12
* unsorted groups are refused before anything changes
generate g2 = 3 - g
matrix V0 = e(V)
capture noisily _huber one one, group(g2)
assert _rc == 5
matrix V1 = e(V)
assert mreldif(V1, V0) == 0
