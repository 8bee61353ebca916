* infile in free format: values spread over lines in any way, comma mode, quoted values,
* the end-of-file rules, value labels made from text, reading by variable, _skip, in and if.
* the same six values on two lines, on one line and on six lines: two observations each
foreach f in two one six {
	infile x y z using `f', clear
	assert _N == 2 & x[1] == 1 & z[2] == 6
}
* data in memory: 18 unless clear
infile x y z using two
* no variables listed (an empty file leaves an empty dataset)
infile x using nothing, clear
infile using nothere.raw
infile _skip using two
* a file that does not exist removes the listed variables
infile a b using nothere
display "`c(k)'"
* the data end inside an observation: it stays, its rest missing
infile x y z using five, clear
assert _N == 2 & y[2] == 5 & z[2] == .
* an empty file: no observations, the variables removed again
infile x y using nothing, clear
display "`c(k)' " _N
* comma mode: commas separate values, line ends end them
infile x y z using commas, clear
assert _N == 2 & x[2] == 4
* a trailing comma makes an empty value that is the first value of the next observation
infile x y z using trail, clear
assert _N == 2 & x[2] == . & y[2] == 4 & z[2] == 5
infile str1 a str1 b str1 c using empty, clear
assert a == "a" & b == "" & c == "b"
* CR LF line ends in comma mode are one line end each
infile x y using crlf, clear
assert _N == 2 & x[2] == 3 & y[2] == 4
* quoted values keep blanks and commas; a quote not closed ends at the line end
infile str10 s n using quoted, clear
assert s[1] == "a b,  c" & n[1] == 1 & s[2] == "two words" & n[2] == 2 & s[3] == "open 3" & n[3] == .
* text for a numeric variable: missing with a notice; automatic makes value labels
infile x n using text, clear
assert x == .
infile x:kind n using text, clear automatic
assert x[1] == 1 & x[2] == 2 & x[3] == 1
display "`: label kind 1' `: label kind 2'"
* automatic on a variable without a value-label name: the notice, missing
infile x n using text, clear automatic
* automatic with a set that has labels, shared by two variables: a known text keeps its code,
* each new text gets the next code once, in the order met, whichever variable meets it
drop _all
label define kind2 5 "b"
infile x:kind2 y:kind2 using shared, automatic
assert x[1] == 6 & y[1] == 5 & x[2] == 7 & y[2] == 6 & x[3] == 5 & y[3] == 8
label list kind2
* a byte 0xFF is data
infile str5 s n using binary, clear
assert n == 1
* a value over 244 characters is cut with one notice
infile str244 s n using long, clear
assert n == 1
* by variable: three values for each variable; a semicolon ends a variable's values
infile x y using two, byvariable(3) clear
assert x[1] == 1 & x[3] == 3 & y[1] == 4 & y[3] == 6
infile x y z using byvar, byvariable(3) clear
assert _N == 3 & x[2] == 2 & x[3] == . & y[1] == 4 & z[3] == 9
infile x using two, byvariable(0) clear
infile x using two if x > 1, byvariable(2) clear
* _skip(2) drops two values of each observation
infile x _skip(2) y using skip, clear
assert _N == 2 & x[2] == 3 & y[2] == 4
* in reads only the observations in range; if drops the ones it rejects
infile x y z using six in 2/2, clear
assert _N == 1 & x == 4
infile x y z using six if x > 1, clear
assert _N == 1 & z == 6
* storage types and value-label names from the list
infile byte b str3 s using two, clear
display "`: type b' `: type s'"
* with clear, the data in memory go only once the file opens: a missing file (free format or
* dictionary) keeps them
local n = _N
capture noisily infile q using nosuch, clear
capture noisily infile using nosuchdict, clear
assert _N == `n' & c(k) == 2 & "`: type b'" == "byte"
* a byte-order mark of UTF-8 before the first value is no part of it
infile a b using bom, clear
assert a[1] == 1 & b[1] == 2 & a[2] == 3 & _N == 2
