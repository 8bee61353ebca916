* mleval: the linear predictor of one equation of the model the ML_ macros describe.
set obs 3
generate x = _n
generate byte s = 1
global ML_n 1
global ML_samp s
global ML_x1 x
global ML_fp1 1
global ML_lp1 2
matrix b = (1, .5)
matrix colnames b = x _cons
mleval xb = b
assert xb == x + .5
confirm double variable xb
* outside the sample the value is missing even where every covariate exists
replace s = 0 in 2
mleval xs = b
assert xs == cond(_n == 2, ., x + .5)
replace s = 1 in 2
* a missing covariate makes the value missing
replace x = . in 3
mleval xm = b
assert xm == cond(_n == 3, ., x + .5)
replace x = 3 in 3
* the columns of the equation come from ML_fp# and ML_lp#: three columns, y1 x _cons, equation
* 2 in columns 2-3 (the constant column adds its coefficient everywhere)
global ML_n 2
global ML_fp2 2
global ML_lp2 3
global ML_x2 x
matrix b3 = (9, 2, 10)
matrix colnames b3 = y1 x _cons
mleval x2 = b3, eq(2)
assert x2 == 2*x + 10
* offsets and exposures: only the offset when both are set; a zero exposure gives missing
generate o = 100
generate e = cond(_n == 2, 0, exp(2))
global ML_xo1 o
global ML_xe1 e
mleval xo = b
assert xo == x + 100.5
global ML_xo1
mleval xe = b
assert xe == cond(_n == 2, ., x + .5 + ln(e))
global ML_xe1
* scalar: a constant-only equation's coefficient at column ML_fp#, no variable made
global ML_ip2 1
mleval v2 = b3, eq(2) scalar
assert scalar(v2) == 2
capture confirm variable v2
assert _rc == 111
global ML_ip2 0
capture noisily mleval v2 = b3, eq(2) scalar
assert _rc == 198
global ML_ip2 1
global ML_xe2 e
capture noisily mleval v2 = b3, eq(2) scalar
assert _rc == 198
global ML_xe2
* refusals: equation range, the model macros, the vector, the names
capture noisily mleval q = b, eq(0)
assert _rc == 198
capture noisily mleval q = b, eq(1000)
assert _rc == 198
capture noisily mleval q = b, eq(3)
assert _rc == 198
capture noisily mleval q = nob
assert _rc == 111
capture noisily mleval q b
assert _rc == 198
capture noisily mleval q =
assert _rc == 198
capture noisily mleval xb = b
assert _rc == 110
capture noisily mleval q = b if x > 1
assert _rc == 101
global ML_n 2.5
capture noisily mleval q = b
assert _rc == 305
global ML_n
capture noisily mleval q = b
assert _rc == 304
global ML_n 2
generate float fs = 1
global ML_samp fs
capture noisily mleval q = b
assert _rc == 305
global ML_samp nosuch
capture noisily mleval q = b
assert _rc == 111
global ML_samp
capture noisily mleval q = b
assert _rc == 304
global ML_samp s
global ML_lp1 5
capture noisily mleval q = b
assert _rc == 304
global ML_lp1 2
global ML_fp1 0
capture noisily mleval q = b
assert _rc == 304
global ML_fp1 1
* a column name that is no variable
matrix colnames b = zz _cons
capture noisily mleval q = b
assert _rc == 111
capture confirm variable q
assert _rc == 111
* time-series operators in the column names, evaluated by the declared time variable
char _dta[_TStvar] x
matrix colnames b = L.x _cons
capture noisily mleval lx = b
assert _rc == 5
sort x
mleval lx = b
assert lx == cond(_n == 1, ., x - 1 + .5)
