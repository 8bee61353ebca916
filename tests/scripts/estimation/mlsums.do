* mlsum, mlvecsum, mlmatsum, _mlmatbysum and mlmatbysum over the sample of the ML_ model.
set obs 3
generate x = _n
generate byte s = 1
global ML_n 2
global ML_samp s
global ML_x1 x
global ML_x2 x
global ML_xc2 1
* the gradient row and the Hessian blocks with their names
mlvecsum L g = 1
matrix list g
assert g[1,1] == 6 & g[1,2] == 3
mlmatsum L H = 1
matrix list H
assert H[1,1] == 14 & H[1,2] == 6 & H[2,1] == 6 & H[2,2] == 3 & issymmetric(H)
mlmatsum L H12 = x, eq(1 2)
matrix list H12
assert rowsof(H12) == 2 & colsof(H12) == 1 & H12[1,1] == 36 & H12[2,1] == 14
mlmatsum L H2 = 1, eq(2)
mlmatsum L H22 = 1, eq(2 2)
assert mreldif(H2, H22) == 0 & H2[1,1] == 14
mlvecsum L g2 = 2, eq(2)
assert colsof(g2) == 1 & g2[1,1] == 12
* weights and the if condition
generate w = _n
global ML_w w
mlvecsum L gw = 1 if x > 1
assert gw[1,1] == 13 & gw[1,2] == 5
global ML_w
* a missing covariate, expression or weight: the others are summed and the scalar is missing;
* with every observation usable the scalar is left alone
scalar L = 7
replace x = . in 2
mlvecsum L g = 1
assert g[1,1] == 4 & g[1,2] == 2 & L == .
scalar L = 7
mlmatsum L H = 1 if x < .
assert L == 7 & H[1,1] == 10
mlmatsum L H = cond(_n == 3, ., 1)
assert L == . & H[1,1] == 1 & H[2,2] == 1
replace x = 2 in 2
* an observation outside the sample is never read
replace s = 0 in 3
mlvecsum L g = 1
assert g[1,1] == 3 & g[1,2] == 2
replace s = 1 in 3
* mlsum: compensated, stops at a missing value, weights and the sample
mlsum L = x
assert L == 6
replace s = 0 in 1
mlsum L = x
assert L == 5
replace s = 1 in 1
mlsum L = cond(_n == 2, ., 1)
assert L == .
mlsum L = ln(x - 2)
assert L == .
global ML_w w
mlsum L = x
assert L == 14
mlsum L = x, noweight
assert L == 6
mlsum L = x if x > 1
assert L == 14
global ML_wtyp fweight
capture noisily mlsum L = x if x > 1
assert _rc == 499
mlsum L = x if x > 1, noweight
assert L == 5
global ML_w
global ML_wtyp
drop _all
set obs 101
generate double v = cond(_n == 1, 1e16, 1)
generate byte s = 1
mlsum L = v
assert L == 1e16 + 100
drop _all
set obs 65
generate double v = cond(_n == 1, 2^53, 1)
generate byte s = 1
mlsum L = v
assert L == 2^53 + 64
* by-group blocks: groups of observations 1-3 and 4-6, sorted and unsorted
drop _all
set obs 6
generate x = _n
generate z = 7 - _n
generate byte s = 1
generate g = cond(_n <= 3, 1, 2)
generate a = 1
generate b = _n
generate c = 2
global ML_n 2
global ML_samp s
global ML_x1 x
global ML_x2 z
global ML_xc2 1
sort g
mlmatbysum L B a b, by(g)
matrix list B
assert B[1,1] == 18375 & B[2,1] == 3717 & B[2,2] == 783
_mlmatbysum L B1, by(g) a(a) b(b)
assert mreldif(B, B1) == 0
mlmatbysum L B12 a b c, by(g) eq(1 2)
matrix list B12
assert B12[1,1] == 4032 & B12[2,1] == 1080
_mlmatbysum L B12u, by(g) a(a) b(b) c(c) eq(1 2)
assert mreldif(B12, B12u) == 0
* a missing a counts as 0; a group whose b are all missing adds nothing and sets the scalar
scalar L = 7
replace a = . in 1
mlmatbysum L Ba a b, by(g)
assert L == 7 & Ba[1,1] == 2*14^2 + 3*77^2
replace b = . if g == 1
mlmatbysum L Bb a b, by(g)
assert L == . & Bb[1,1] == 3*77^2
replace a = 1
replace b = _n
* unsorted data: mlmatbysum refuses, _mlmatbysum sums the runs it meets (six groups of one)
generate o = mod(_n, 2)
sort o x
capture noisily mlmatbysum L B a b, by(g)
assert _rc == 5
replace g = mod(_n, 2)
_mlmatbysum L Bu, by(g) a(a) b(b)
assert Bu[1,1] == 1 + 16 + 81 + 256 + 625 + 1296 & Bu[2,2] == 91
sort g
* refusals of the by-group commands
generate str1 sg = "a"
capture noisily mlmatbysum L B a b, by(sg)
assert _rc == 109
capture noisily mlmatbysum L B a b
assert _rc == 198
capture noisily mlmatbysum L B a b c, by(g)
assert _rc == 103
capture noisily mlmatbysum L B a b, by(g) eq(1 2)
assert _rc == 102
capture noisily mlmatbysum L B a, by(g)
assert _rc == 102
capture noisily mlmatbysum L B a b c x, by(g)
assert _rc == 103
capture noisily _mlmatbysum L B, a(a) b(b)
assert _rc == 198
capture noisily _mlmatbysum L B, by(g) a(a) b(b) c(c)
assert _rc == 198
capture noisily _mlmatbysum L B, by(g) b(b)
assert _rc == 198
capture noisily _mlmatbysum L B, by(g) a(a)
assert _rc == 198
capture noisily _mlmatbysum L B, by(g) a(a) b(b) eq(1 2)
assert _rc == 198
capture noisily _mlmatbysum L B = 1, by(g) a(a) b(b)
assert _rc == 101
* refusals shared by the sums: names, the =exp clause, the model
capture noisily mlvecsum L = 1
assert _rc == 198
capture noisily mlvecsum L g
assert _rc == 100
capture noisily mlmatsum L H = 1 in 1
assert _rc == 101
capture noisily mlmatsum L H = 1, eq(1 3)
assert _rc == 198
global ML_x2
capture noisily mlvecsum L g = 1, eq(2)
assert _rc == 102
global ML_x2 nosuch
capture noisily mlvecsum L g = 1, eq(2)
assert _rc == 111
* a design row as long as matsize is refused; one shorter is summed
drop _all
set obs 3
generate byte s = 1
forvalues i = 1/9 {
  generate v`i' = _n + `i'
}
global ML_n 2
global ML_samp s
set matsize 10
global ML_x1 v1 v2 v3 v4 v5 v6 v7 v8 v9
capture noisily mlmatsum L H = 1
assert _rc == 908
capture noisily mlvecsum L g = 1
assert _rc == 908
global ML_x2 v1
capture noisily mlmatsum L H = 1, eq(2 1)
assert _rc == 908
global ML_x1 v1 v2 v3 v4 v5 v6 v7 v8
mlmatsum L H = 1
assert rowsof(H) == 9 & H[9,9] == 3
