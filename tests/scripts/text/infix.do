* infix and infile with a dictionary: column ranges on the command line and in dictionary files,
* line ends and tabs, fixed-length records, formats with implied decimals, where the data come
* from, and the dictionary errors.
* column ranges: types from the widths; the last line has no line end and is read
infix id 1-3 str name 4-13 age 14 using people
display "`: type id' `: type name' `: type age' " _N " " name[3] " " age[3]
* three names share columns 1-9; sharing 1-10 is invalid
infix a b c 1-9 using nine, clear
assert a[1] == 123 & c[2] == 321
infix a b c 1-10 using nine, clear
infix x1-x3 1-3 str s 4-5 using nine, clear
assert x3[2] == 7 & s[1] == "45"
infix a 1-3 2:b 1-2 using nine, clear
* an infix dictionary file naming its data file; using() replaces the data file
infix using people, clear
infix using named, using(people) clear
display _N
infix using named, clear
* data after the dictionary, two lines per observation
infix using lines, clear
assert _N == 2 & a[2] == "c" & b[2] == 4
* CR, CR LF and LF line ends give the same records
foreach f in cr crlf lf {
	infix str s 1 n 2 using `f', clear
	assert _N == 3 & s[3] == "z" & n[3] == 3
}
* a tab is blanks to the next multiple of 8
infix str a 1-2 str b 9-10 str c 17-18 using tabs, clear
assert b[1] == "cd" & c[2] == "ef"
* infile dictionaries: labels, free fields, quotes, data after the dictionary
infile using inline, clear
assert city[1] == "New York" & pop[1] == 5 & city[2] == "LA"
display "`: variable label city'"
* _column, _skip that adds up, _line, implied decimals
infile using dirs, clear
display a[1] " " b[1] " " c[1] " " d[1] " " a[2]
assert a[1] == 34 & b[1] == 7 & c[1] == 8 & d[1] == float(.09) & a[2] == 76
* fixed-length records without line ends; %S keeps the blanks of its field
infile using lrecl, clear
assert _N == 3 & s[3] == "ABCDE" & t[1] == "fghij"
* implied decimals: 12345 with 2 is 123.45, a point or an exponent keeps the value
infile using implied, clear
display a[1] " " b[1] " " a[2] " " b[2] " " a[3] " " b[3]
assert a[1] == float(1.23) & a[2] == float(123.45) & b[2] == .5 & a[3] == 2000 & b[3] == 1.5
* fields in line 2 listed first are read in line order
infile using order, clear
assert a[1] == "a" & b[1] == 2 & a[2] == "c"
* automatic labels through a dictionary
infile using auto, automatic clear
assert kind[3] == 1 & kind[2] == 2
* dictionary errors
infile using lbl, clear
infile using toomany, clear
infile using badfmt, clear
infile using nodict, clear
infile using open, clear
infile using nothere, clear
infix using, clear
* with clear, the data in memory go only once the file opens; a byte-order mark of UTF-8 at
* the start of the file is no part of the first record
infix a 1 b 2 using bom, clear
local n = _N
capture noisily infix x 1-2 using nosuch, clear
capture noisily infix using nosuchdict, clear
assert _N == `n' & c(k) == 2
list
