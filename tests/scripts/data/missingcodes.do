* Values at or above 2^1023 that are no missing value are "." wherever they are stored: in
* variables of the double and float types (generate, replace, the result of real()), in
* scalars and in matrices; the 27 missing values keep their codes, and a large negative double
* stays a number. Saved, they are the plain "." every reader knows.
set obs 3
generate double a = 1e308
generate double b = real("1e308")
generate float c = 1e308
generate double d = .c
replace d = 1.7e308 in 2
replace d = -8e307 in 3
list
assert a == . & b == . & c == .
assert d[1] == .c & d[2] == . & d[3] == -8e307
count if a == .
scalar s = 1e308
scalar t = .z
assert s == . & t == .z
matrix m = (1e308, .c \ 1, -8e307)
assert m[1,1] == . & m[1,2] == .c & m[2,1] == 1 & m[2,2] == -8e307
matrix list m
save codes
use codes, clear
assert a == . & d[1] == .c & d[2] == .
