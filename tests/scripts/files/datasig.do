* _datasignature: the empty dataset, the options, and what does and does not change it.
_datasignature
set obs 5
generate x = _n
generate str5 s = "ab"
generate long k = 6 - _n
_datasignature
local sig "`r(datasignature)'"
_datasignature, fast
_datasignature, nonames
_datasignature, nodefault
_datasignature if x > 10
_datasignature x in 2/3
* sorting does not change it; a value, an order of variables, a type or a name does
sort k
_datasignature
assert "`r(datasignature)'" == "`sig'"
replace x = 0 in 1
_datasignature
replace x = 5 in 1
_datasignature
assert "`r(datasignature)'" == "`sig'"
_datasignature s x k
_datasignature, esample
_datasignature if x, esample
