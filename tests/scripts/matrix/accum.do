* Cross-product accumulation.
set obs 2
generate x = cond(_n == 1, 1, 3)
generate w = cond(_n == 1, 1, 3)
matrix accum A = x
matrix list A
display r(N)
matrix accum A = x, deviations means(m)
matrix list A
matrix list m
matrix accum A = x, noconstant means(m)
matrix list A
matrix list m
capture noisily matrix accum A = , noconstant
assert _rc == 198
matrix accum A =
matrix list A
matrix accum A = x [aweight = w]
matrix list A
matrix vecaccum a = x w
matrix list a
generate g = 1
generate e = _n
generate one = 1
sort g
matrix opaccum O = one, group(g) opvar(e) noconstant
matrix list O
capture noisily matrix opaccum O = x, group(g)
assert _rc == 100
matrix W = (2)
matrix glsaccum Gl = x, group(g) glsmat(W) row(g)
matrix list Gl
