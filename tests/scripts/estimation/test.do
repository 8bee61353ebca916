* test over _test: constraint rows from lists and equations, accumulation, dropped rows.
set obs 4
generate x = _n
generate y = cond(_n==1,1,cond(_n==2,3,cond(_n==3,2,4)))
capture noisily test x
assert _rc == 301
quietly regress y x
capture noisily test
assert _rc == 302
test x
assert r(df) == 1 & r(df_r) == 2 & abs(r(F) - 32/9) < 1e-12 & abs(r(p) - .2) < 1e-12 & r(drop) == 0
test x, accumulate
assert r(drop) == 1 & r(dropped_1) == 2 & r(df) == 1
* written equations are linear forms of the coefficients
test 2*x = 1
test x = _cons
test (x + _cons)/2 = 3
test 3 = x
test _b[x] - 2*_b[_cons] == 0
foreach h in "x*x = 0" "x/_cons = 1" "x/0 = 1" "x^2 = 1" {
	capture noisily test `h'
	assert _rc == 131
}
capture noisily test nosuch = 0
assert _rc == 111
* lists, equations, options
test x _cons
test [#1]
test [#1], constant
capture noisily test [#2]
assert _rc == 303
test _b[x] = 0, notest
test, accumulate
test x, matvlc(V1)
matrix list V1
capture noisily test [#1
assert _rc == 198
* after a robust fit the variance is used as it is
quietly regress y x, robust
test x
* the equation's sign stands at the top level: equations each in parentheses, one after the
* other, are no form of the command (r(198), not a compiler message about parentheses)
foreach h in "(x=0) (_cons=0)" "(x=0)" {
	capture noisily test `h'
	assert _rc == 198
}
