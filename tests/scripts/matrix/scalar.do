* Scalars: numeric and string, listing, dropping, and the name space shared with matrices.
set obs 2
generate x = _n * 10
scalar x2 = 2.5
display x2*2
scalar list x2
scalar s = "ab"
scalar s = "cd"
display s + "!"
scalar dir = 5
scalar di
scalar y = x
assert y == 10
capture noisily scalar drop
assert _rc == 100
capture noisily scalar list x2 nosuch
assert _rc == 111
capture noisily scalar _pi = 3
assert _rc == 198
matrix m = (1)
scalar m = 3
capture noisily matrix list m
assert _rc == 111
matrix m = (2)
capture noisily display m
scalar drop _all
scalar list
