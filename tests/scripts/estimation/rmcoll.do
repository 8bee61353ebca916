* _rmcoll: collinear variables leave the list with a note.
set obs 6
generate x1 = _n
generate x2 = mod(_n, 3)
generate x3 = x1 + x2
generate k = 1
_rmcoll x1 x2 x3
assert "`r(varlist)'" == "x1 x2" & "$S_1" == "x1 x2"
_rmcoll x1 k
assert "$S_1" == "x1"
_rmcoll x1 k, noconstant
assert "$S_1" == "x1 k"
_rmcoll x1 x2 x3, collinear
assert "$S_1" == "x1 x2 x3"
_rmcoll x1 x1
assert "$S_1" == "x1"
_rmcoll
assert "$S_1" == ""
