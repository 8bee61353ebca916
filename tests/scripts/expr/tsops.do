* variables under time-series operators, no time variable declared
set obs 4
generate t = _n
generate x = t^2
generate lx = L.x
generate d = D2.x + 1
display L.x
replace x = F.x if t > 1
* invalid operators and operands are reported before the missing declaration
generate y = X.x
generate y = D21.x
generate y = S1S2S3S4S5S6S7S8S9.x
generate y = L.nosuch
generate str1 s = "a"
generate y = L.s
generate y = L(1/2).x
generate y = L.y
