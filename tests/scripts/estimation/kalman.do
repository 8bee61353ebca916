* _kalman1 on a local-level model: predictions, variances and likelihood contributions, the
* state written back and the filter continued from it, p0 and primeiter(), gaps, a missing
* observation, stateonly, an if condition, a regression part, and the errors; tsset.
set obs 6
generate t = _n
generate double y = cond(_n==1, 1, cond(_n==2, 2.5, _n + mod(_n, 2)))
generate double x = mod(_n*3, 5)
foreach v in yh vh ll {
	generate double `v' = .
}
matrix F = (1)
matrix Q = (.5)
matrix b = (0)
matrix colnames b = _cons
matrix H = (1)
matrix R = (1)
matrix Z = (0)
capture noisily _kalman1 yh vh ll : y F Z Q b H Xi Z R P
assert _rc == 111
tsset t
tsset
sort t
matrix Xi = (0)
matrix P = (10)
_kalman1 yh vh ll : y F Z Q b H Xi Z R P
assert yh[1] == 0 & reldif(yh[2], .913043478) < 1e-8
assert vh[1] == 11.5 & reldif(vh[2], 2.413043478) < 1e-8
assert reldif(ll[1], -2.183590) < 1e-6 & reldif(ll[2], -1.881220) < 1e-6
* The contribution is the Gaussian log density of the prediction error.
assert reldif(ll, ln(normalden(y, yh, sqrt(vh)))) < 1e-12
matrix XiN = Xi
matrix PN = P
foreach v in yh vh ll {
	generate double `v'0 = `v'
}
* The filter continued from the state written after observation 3 gives the same values.
matrix Xi = (0)
matrix P = (10)
_kalman1 yh vh ll : y F Z Q b H Xi Z R P in 1/3
_kalman1 yh vh ll : y F Z Q b H Xi Z R P in 4/6
assert reldif(yh, yh0) < 1e-14 & reldif(vh, vh0) < 1e-14
assert mreldif(Xi, XiN) < 1e-14 & mreldif(P, PN) < 1e-14
* p0 with primeiter(0): the first observation is filtered with the state as read; each
* primeiter() step adds Q before it.
matrix Xi = (0)
matrix P = (10)
_kalman1 yh vh ll : y F Z Q b H Xi Z R P, p0
assert vh[1] == 11
matrix Xi = (0)
matrix P = (10)
_kalman1 yh vh ll : y F Z Q b H Xi Z R P, primeiter(2)
assert vh[1] == 12.5
* A missing observation: a prediction and its variance, a contribution of 0, no update.
replace y = . in 2
matrix Xi = (0)
matrix P = (10)
_kalman1 yh vh ll : y F Z Q b H Xi Z R P
assert ll[2] == 0 & yh[3] == yh[2] & vh[3] == vh[2] + .5
* stateonly: the state evolves by prediction only.
matrix Xi = (0)
matrix P = (10)
_kalman1 yh vh ll : y F Z Q b H Xi Z R P, stateonly
assert yh == 0 & vh == 11 + .5*_n
* An excluded observation is a gap: two prediction steps to the next one.
replace y = 2.5 in 2
matrix Xi = (0)
matrix P = (10)
_kalman1 yh vh ll : y F Z Q b H Xi Z R P if _n != 2
assert reldif(vh[3], vh0[2] - .5 + 1) < 1e-12
* A regression part: the column names of b name the variables.
matrix b = (2, 1)
matrix colnames b = x _cons
matrix Xi = (0)
matrix P = (10)
_kalman1 yh vh ll : y F Z Q b H Xi Z R P
assert yh[1] == 2*x[1] + 1
* Errors: matrices that cannot be multiplied, a missing colon, no such matrix or variable,
* data not sorted by time.
matrix H2 = (1 \ 1)
capture noisily _kalman1 yh vh ll : y F Z Q b H2 Xi Z R P
assert _rc == 503
matrix R2 = (1, 0 \ 0, 1)
capture noisily _kalman1 yh vh ll : y F Z Q b H Xi Z R2 P
assert _rc == 503
capture noisily _kalman1 yh vh ll y F Z Q b H Xi Z R P
assert _rc == 198
capture noisily _kalman1 yh vh ll : y F Z Q b H Xi Z R nosuch
assert _rc == 111
capture noisily _kalman1 yh vh nosuch : y F Z Q b H Xi Z R P
assert _rc == 110
generate o = -_n
sort o
capture noisily _kalman1 yh vh ll : y F Z Q b H Xi Z R P
assert _rc == 5
* A time the unit steps cannot reach, missing or beyond 2^53, is refused at once (the steps
* towards it would never end); the state is left as it was.
matrix Xi = (0)
foreach bad in . 1e16 {
	replace t = `bad' in 6
	sort t
	capture noisily _kalman1 yh vh ll : y F Z Q b H Xi Z R P
	assert _rc == 451 & Xi[1,1] == 0
}
replace t = 6 in 6
* tsset with a panel variable, and cleared.
generate id = 1
tsset id t
local p : char _dta[_TSpanel]
assert "`p'" == "id"
tsset, clear
local t : char _dta[_TStvar]
assert "`t'" == ""
capture noisily tsset
assert _rc == 111
