* The observation range and if condition of a command reach the readers and writers that work
* for it: xmlsave (both document kinds), outsheet, outfile (plain and with a dictionary),
* fdasave, the dictionary readers of infix and infile, infile's free-format reader (by
* observation and by variable), and use with a selection; each written file is read back.
program define six
	drop _all
	set obs 6
	generate x = _n
	generate y = 10 * _n
end
six
* xmlsave writes only the observations of its range that its condition selects
xmlsave part in 2/5 if x != 3, replace
xmluse part, clear
assert _N == 3 & x[1] == 2 & x[2] == 4 & y[3] == 50
six
xmlsave sheet in 4/6, doctype(excel) replace
xmluse sheet, clear firstrow
assert _N == 3 & x[1] == 4 & y[3] == 60
* the text and transport writers too
six
outsheet x y in 2/5 if x != 3 using part.csv, comma replace
insheet using part.csv, clear
assert _N == 3 & x[1] == 2 & x[2] == 4 & y[3] == 50
six
outfile x y in 2/5 if x != 3 using part.raw, replace
infile x y using part.raw, clear
assert _N == 3 & x[1] == 2 & x[2] == 4 & y[3] == 50
six
outfile x y in 4/6 using part, dictionary replace
infile using part, clear
assert _N == 3 & x[1] == 4 & y[3] == 60
six
fdasave part in 2/5 if x != 3, replace
fdause part, clear
assert _N == 3 & x[1] == 2 & x[2] == 4 & y[3] == 50
* free format (part.raw holds 2 20, 4 40, 5 50): records 2 and 3; by variable, values 2 and 3
* of each variable's run of 3
infile x y using part.raw in 2/3, clear
assert _N == 2 & x[1] == 4 & y[2] == 50
infile x y using part.raw in 2/3, byvariable(3) clear
assert _N == 2 & x[1] == 20 & x[2] == 4 & y[1] == 5 & y[2] == 50
* the dictionary readers read the records of the range only
file open f using fixed.raw, write text replace
forvalues i = 1/6 {
	file write f "`i'" " " "`=`i' * 10'" _n
}
file close f
infix x 1 y 3-4 using fixed.raw in 3/4, clear
assert _N == 2 & x[1] == 3 & y[2] == 40
file open f using free.dct, write text replace
file write f "dictionary using fixed.raw {" _n "x" _n "y" _n "}" _n
file close f
infile using free.dct in 5/6, clear
assert _N == 2 & x[1] == 5 & y[2] == 60
infile using free.dct if y > 20 in 2/5, clear
assert _N == 3 & x[1] == 3 & x[3] == 5
* use: a range and a condition over the file's observations, with and without a list
six
save six, replace
use six in 2/3, clear
assert _N == 2 & x[1] == 2
use if x > 4 using six, clear
assert _N == 2 & x[1] == 5
use y in 1/4 if y > 10 using six, clear
assert _N == 3 & y[1] == 20
