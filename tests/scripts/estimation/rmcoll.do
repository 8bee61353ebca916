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
* Operator variables: the one dropped leaves with its recipe, the rest keep their spelling.
drop _all
set obs 8
generate t = _n
generate x1 = _n
generate x2 = mod(_n, 3)
generate x3 = x1 + x2
tsset t
_rmcoll L.x1 L.x2 L.x3
assert "`r(varlist)'" == "L.x1 L.x2"
_rmcoll L.x3 x1 L.x1 L.x2 D.x1
assert "$S_1" == "L.x1 L.x2"
