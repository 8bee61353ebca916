* constraint: the numbered store, its lists, and the constraint matrix built from it.
set obs 1
constraint 5 price = weight
constraint define 7 x1 - x2 = 0
constraint list
constraint dir 5
constraint 7 x1 = 2
constraint list 7
constraint get 7
assert r(defined) == 1 & "`r(contents)'" == "x1 = 2"
constraint 7
constraint get 7
assert r(defined) == 0
* numbers and subcommands out of range or malformed
foreach c in "define 2000 x = 1" "define 0 x = 1" "define a x = 1" "get 2001" "get 0" "get 3 4" "drop 5-3" "drop 1-x" "list 2001" "frobnicate" "free 1" {
	capture noisily constraint `c'
	assert _rc == 198
}
constraint get 2000
assert r(defined) == 0
capture noisily constraint define 1998 "x = 1"
assert _rc == 198
constraint 1999 a = 1
constraint free
assert "`r(free)'" == "1998"
constraint 1998 a = 2
constraint free
assert "`r(free)'" == "1997"
constraint drop _all
constraint free
assert "`r(free)'" == "1999"
constraint 3 a = 3
constraint 4 a = 4
constraint 5 a = 5
constraint 6 a = 6
constraint drop 3-5
constraint list
constraint drop 6, 1
constraint list
assert "`: constraint dir'" == ""
* the constraint matrix of posted results (coefficients of variables x1-x3)
generate x1 = 1
generate x2 = 2
generate x3 = 3
matrix b = (1, 2, 3, 4)
matrix colnames b = x1 x2 x3 _cons
capture noisily matrix makeCns 1
assert _rc == 301
ereturn post b
constraint 1 x1 + x3 = 0
constraint 2 3*x2 = 4
matrix makeCns 1 2
matrix dispCns
matrix C = get(Cns)
matrix list C
assert C[1,1] == 1 & C[1,3] == 1 & C[2,2] == 3 & C[2,5] == 4 & C[1,5] == 0
* returned as texts, a product is written a*name and a fraction keeps its digits
matrix dispCns, r
assert r(k) == 2 & "`r(cns1)'" == "x1 + x3 = 0" & "`r(cns2)'" == "3*x2 = 4"
constraint 4 x1/3 - 2*x2 = 1/3
matrix makeCns 4
matrix dispCns
matrix dispCns, r
assert "`r(cns1)'" == ".3333333333333333*x1 - 2*x2 = .3333333333333333"
* a range naming undefined numbers takes the defined ones; lists and brackets give rows too
constraint 3 x1 x2
matrix makeCns 1-3
matrix dispCns
* a list naming no defined constraint, and a failing constraint, leave no matrix
capture noisily matrix makeCns 10 11
assert _rc == 111
capture noisily matrix dispCns
assert _rc == 0
matrix dispCns, r
assert r(k) == 0
constraint 9 nosuch = 1
matrix makeCns 1
capture noisily matrix makeCns 1 9
assert _rc == 111
matrix dispCns, r
assert r(k) == 0
* a user matrix with one column more than e(b) becomes the constraint matrix
matrix R = (1, -1, 0, 0, 0)
matrix makeCns R
matrix dispCns
matrix R2 = (1, -1, 0, 0)
capture noisily matrix makeCns R2
assert _rc == 503
* more rows than matsize: refused before anything is written
matrix makeCns 1 2
set matsize 10
forvalues i = 20/29 {
	constraint `i' x1 = `i'
}
capture noisily matrix makeCns 1 2 20-29
assert _rc == 908
matrix dispCns, r
assert r(k) == 0
* after regress the constraint matrix is not made
set obs 4
generate t = _n
generate u = t*t
quietly regress u t
capture noisily matrix makeCns 1
assert _rc == 301
