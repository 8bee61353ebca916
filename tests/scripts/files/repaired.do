* Dataset files that carry what this system never writes, as other programs' files can: each
* loads, and what could not be used is repaired with a note. Display formats that are no valid
* format of their variable's kind become the type's default; names that cannot name a variable
* (empty, repeated, invalid, reserved) are renamed; value labels out of order are put in order;
* values at or above 2^1023 that are no missing value, infinities and NaN become ".".
program define dtahead
	args h nvar nobs
	file write `h' %1bu (114) %1bu (2) %1bu (1) %1bu (0) %2bu (`nvar') %4bu (`nobs') %81s "" %18s ""
end
* eight bytes, least significant first, from two 32-bit halves
program define raw8
	args h lo hi
	file write `h' %4bu (`lo') %4bu (`hi')
end
* ---- display formats: a huge width (the formatter's buffer), a numeric format on a string, a
* centred numeric one; a valid one is kept
file open h using fmts.dta, write binary replace
dtahead h 5 1
file write h %1bu (255) %1bu (255) %1bu (5) %1bu (255) %1bu (255)
foreach n in a b s c d {
	file write h %33s "`n'"
}
file write h %2bu (0) %2bu (0) %2bu (0) %2bu (0) %2bu (0) %2bu (0)
foreach f in %1000.0g %99999999999.0g %9.0g %~9.0g %12.2f {
	file write h %49s "`f'"
}
forvalues i = 1/5 {
	file write h %33s ""
}
forvalues i = 1/5 {
	file write h %81s ""
}
file write h %1bu (0) %4bu (0)
file write h %8z (1.5) %8z (2.5) %5s "abc" %8z (3.5) %8z (1234.5)
file close h
use fmts, clear
describe
list
* ---- names: empty, repeated, beginning with a digit, with a blank, reserved
file open h using names.dta, write binary replace
dtahead h 6 1
forvalues i = 1/6 {
	file write h %1bu (251)
}
file write h %33s "" %33s "x" %33s "x" %33s "1abc" %33s "a b" %33s "_all"
forvalues i = 0/6 {
	file write h %2bu (0)
}
forvalues i = 1/6 {
	file write h %49s "%8.0g"
}
forvalues i = 1/6 {
	file write h %33s ""
}
forvalues i = 1/6 {
	file write h %81s "label `i'"
}
file write h %1bu (0) %4bu (0)
forvalues i = 1/6 {
	file write h %1bu (`i')
}
file close h
use names, clear
describe
list
* ---- a value label whose values are out of order (and one repeated): lookups find them
file open h using labels.dta, write binary replace
dtahead h 1 3
file write h %1bu (251) %33s "k" %2bu (0) %2bu (0) %49s "%8.0g" %33s "lab" %81s ""
file write h %1bu (0) %4bu (0)
file write h %1bu (1) %1bu (2) %1bu (3)
* four entries, 6 + 4 + 4 + 6 bytes of text: three, one, two, again
file write h %4bu (60) %36s "lab" %4bu (4) %4bu (20)
file write h %4bu (0) %4bu (6) %4bu (10) %4bu (14)
file write h %4bu (3) %4bu (1) %4bu (2) %4bu (1)
file write h %5s "three" %1bu (0) %3s "one" %1bu (0) %3s "two" %1bu (0) %5s "again" %1bu (0)
file close h
use labels, clear
label list lab
list
* ---- values: in a double 1e308, NaN, minus infinity, .a and 2.5; in a float infinity, NaN,
* .b and -2^127 (a number)
file open h using values.dta, write binary replace
dtahead h 2 5
file write h %1bu (255) %1bu (254) %33s "d" %33s "f" %2bu (0) %2bu (0) %2bu (0) %49s "%10.0g" %49s "%9.0g"
file write h %33s "" %33s "" %81s "" %81s ""
file write h %1bu (0) %4bu (0)
file write h %8z (1e308) %4bu (2139095040)
raw8 h 0 2146959360
file write h %4bu (2143289344)
raw8 h 0 4293918720
file write h %4bu (2130710528)
file write h %8z (.a) %4bu (4278190080)
file write h %8z (2.5) %4bu (0)
file close h
use values, clear
list
assert d[1] == . & d[2] == . & d[3] == . & d[4] == .a & d[5] == 2.5
assert f[1] == . & f[2] == . & f[3] == .b & f[4] < -1.7e38 & f[5] == 0
count if missing(d)
* what is saved again reads back the same
save values2
use values2, clear
assert d[1] == . & d[4] == .a & f[3] == .b
* ---- a sort list naming a variable twice, as our own older releases wrote after sort x x:
* the repeat adds nothing to the order and is passed over; the data load sorted by the rest
* as far as their rows bear it out (not by y x: that list is dropped with a note), and describe
* using, append and merge read the file too
foreach order in "1 1 2" "2 1 2" "1 2 1" {
	file open h using srt.dta, write binary replace
	dtahead h 3 3
	file write h %1bu (251) %1bu (251) %1bu (251) %33s "x" %33s "y" %33s "z"
	foreach k of local order {
		file write h %2bu (`k')
	}
	file write h %2bu (0)
	forvalues i = 1/3 {
		file write h %49s "%8.0g"
	}
	forvalues i = 1/3 {
		file write h %33s ""
	}
	forvalues i = 1/3 {
		file write h %81s ""
	}
	file write h %1bu (0) %4bu (0)
	file write h %1bu (1) %1bu (1) %1bu (7) %1bu (1) %1bu (2) %1bu (8) %1bu (2) %1bu (1) %1bu (9)
	file close h
	use srt, clear
	display "`order': sorted by [`: sortedby'], " _N " observations, z = " z[1] z[2] z[3]
	quietly describe using srt, varlist
	display "describe using: sorted by [`r(sortlist)']"
	append using srt
	assert _N == 6 & z[6] == 9
}
use srt, clear
merge x y using srt, unique
assert _merge == 3 & _N == 3
