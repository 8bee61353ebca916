* _ktau: Kendall's score and the tie sums; bad input.
set obs 3
generate x = cond(_n <= 2, 1, 2)
generate y = _n
generate tx = cond(_n <= 2, 2, 1)
generate ty = 1
_ktau x y tx ty
assert r(score) == 2 & r(xt2) == 2 & r(xt) == 18 & r(xt3) == 0 & r(yt2) == 0
* a range that ends before it starts posts nothing
quietly summarize y
_ktau x y tx ty in 2/3, N(1)
display r(score)
* N() within the data; beyond it, or a wrong number of variables, is an error
_ktau x y tx ty, N(2)
assert r(score) == 0
capture noisily _ktau x y tx ty, N(4)
assert _rc == 198
capture noisily _ktau x y tx
assert _rc == 102
capture noisily _ktau x y tx ty x
assert _rc == 103
