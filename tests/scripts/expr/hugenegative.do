* Below -8.99e307 numbers are ordinary values: only those at or above "."
* are missing. Written with a minus sign such a number keeps its sign (1e308
* alone counts as missing); every format shows it in display, list and Vuro.
set obs 5
foreach v in -8.99e307 -1e308 -1.5e308 -1.7976931348623157e308 -1.0000000000000X+3ff {
    display "`v'" _col(25) `v' "|" %9.0g `v' "|" %12.2f `v' "|" %10.3e `v' "|"
}
assert -1e308 < -8.98e307 & !missing(-1e308) & -1e308/2 == -5e307
local y = -1e308
display "`y'"
* still missing: a negated missing value or expression, an overflow, a
* literal beyond the doubles
display -(1e308) _skip(1) -. _skip(1) -.a _skip(1) 5-1e308 _skip(1) 2*-1e308 _skip(1) -1e309 _skip(1) -1e308^1

generate double d = -8.99e307 in 1
replace d = -1e308 in 2
replace d = -1.5e308 in 3
replace d = -1.7976931348623157e308 in 4
replace d = -1.0000000000000X+3ff in 5
generate double g = d
generate double f = d
generate double e = d
format g %-10.2g
format f %20.2f
format e %12.3e
list
assert d < 0 & !missing(d)

vuro
-1e308
x = -1.5e308
(x < 0, x/2, -1e308i)
(-.a, -., -1e309)
end
