* Writes the files that readstat reads back: five numeric types, strings, the missing values,
* value and variable labels and a data label, in releases 114 and (oldformat) 113. The labels
* come from a file written here byte by byte and loaded first.
file open h using hand.dta, write binary replace
file write h %1bu (114) %1bu (2) %1bu (1) %1bu (0) %2bu (2) %4bu (3) %81s "interop data" %18s " 1 Jan 2020 00:00"
file write h %1bu (251) %1bu (5) %33s "v" %33s "s" %2bu (0) %2bu (0) %2bu (0)
file write h %49s "%8.0g" %49s "%9s" %33s "vl" %33s "" %81s "the v variable" %81s "" %1bu (0) %4bu (0)
file write h %1bs (1) %5s "ab" %1bs (2) %5s "cdefg" %1bs (101) %5s ""
file write h %4bu (32) %33s "vl" %3s "" %4bu (2) %4bu (8) %4bu (0) %4bu (4) %4bu (1) %4bu (2) %4s "one" %4s "two"
file close h
use hand, clear
generate int i = _n * 1000 - 2000
generate long l = _n * 100000 - 50000
generate float f = _n / 4
generate double d = _n / 8 + 1e10
replace i = .a in 3
replace l = .z in 3
replace f = . in 2
replace d = .b in 1
save interop114, replace
save interop113, oldformat replace
