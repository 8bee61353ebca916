* matrix score: the columns of a row vector name the variables (_cons a
* constant, operators allowed); each selected observation of the range gets
* the sum, the others missing, or with replace their old value
drop _all
set obs 6
gen t = _n
gen x = _n
gen z = 10 * _n
replace z = . in 2
tsset t
matrix b = (2, 3, 1)
matrix colnames b = x z _cons
matrix score s = b
assert s == 2 * x + 3 * z + 1 if z < .
assert s == . in 2
* in and if: observations outside the range or not selected are missing
matrix score si = b in 3/5 if x != 4
assert si == 2 * x + 3 * z + 1 if inlist(_n, 3, 5)
assert si == . if !inlist(_n, 3, 5)
* replace keeps the old value outside the range and where not selected
gen double r = -1
matrix score r = b in 2/6 if x != 5, replace
assert r == -1 if inlist(_n, 1, 5)
assert r == . in 2
assert r == 2 * x + 3 * z + 1 if inlist(_n, 3, 4, 6)
* missval() stands in for a missing value
matrix score sm = b, missval(0)
assert sm == 2 * 2 + 1 in 2
* an operated column: the lag over the range
matrix c = (1)
matrix colnames c = L.x
matrix score sl = c in 3/6
assert sl == x - 1 in 3/6
assert sl == . in 1/2
* the refusals create nothing: a type with replace, a column vector,
* an unknown equation, an existing variable, a column naming no variable
program refuse
    gettoken want 0 : 0
    local k = c(k)
    capture noisily `0'
    assert _rc == `want'
    assert c(k) == `k'
end
matrix bc = b'
refuse 101 matrix score double r = b, replace
refuse 503 matrix score q = bc
refuse 111 matrix score q = b, equation(nosuch)
refuse 110 matrix score x = b
matrix colnames b = x nosuch _cons
refuse 111 matrix score q = b
