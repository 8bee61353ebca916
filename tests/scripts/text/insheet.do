* insheet: separators, cells, the name line, names made from cell texts, storage types from the
* data, and the errors.
* a name line over numbers
insheet using names.csv
display "`c(k)' " _N " " x[3] " " y[1]
insheet using names.csv
* numbers only: no name line, variables v1, v2
insheet using nums.txt, clear
assert v1[2] == 3 & v2[2] == 4
* text over text: no name line either
insheet using words.csv, clear
assert v1[1] == "a" & v2[2] == "d"
* types: 1 and 300 int, 1, 2.5 and 1e5 float (double with double), strings as wide as the
* longest cell, ".", .b and empty cells count for nothing
insheet using types.csv, clear
display "`: type i' `: type f' `: type s' `: type m'"
assert i[3] == . & s[3] == "" & m[2] == .b & f[3] == 100000
insheet using types.csv, clear double
display "`: type f'"
* names made from cells: letters, digits and underscores, lower case, no leading digits,
* reserved words and names taken give v#, the cell text becoming the label
insheet using fix.csv, clear
foreach v of varlist _all {
	display "`v' [`: variable label `v'']"
}
insheet using upper.csv, clear case
display "`c(k)' " A[1]
insheet using upper.csv, clear nonames case
* names given replace the file's names with a note; a wrong count is 102 or 103
insheet p q using names.csv, clear
assert p[1] == 1
insheet p using names.csv, clear
insheet p q r using names.csv, clear
insheet byte p q using names.csv, clear
* the separator: commas and tabs in the same counts on every line cannot be told apart
insheet using both.txt, clear
insheet using both.txt, clear tab
assert v1[1] == "a,b" & v2[2] == "f"
insheet using tabsdiffer.txt, clear
display "`c(k)'"
insheet using semi.txt, clear delimiter(";")
assert q == "x;y"
insheet using semi.txt, clear tab comma
insheet using semi.txt, clear tab delimiter(";")
insheet using semi.txt, clear comma delimiter(";")
* quoted cells keep their blanks, a doubled quote in them is one quote; unquoted cells lose
* their blanks; blank lines are skipped; a short
* line fills the other variables with missing values
insheet using quotes.csv, clear nonames
assert v1[1] == "a b" & v2[1] == "c" & v3[1] == `"d"e"' & v1[2] == "1,2" & _N == 3 & v1[3] == "4" & v3[3] == ""
* CR, CR LF and a last line without a line end
insheet using ends.csv, clear
assert _N == 3 & v2[3] == 6
* an unterminated quote swallows the rest of the data into one cell
insheet using unclosed.csv, clear
assert _N == 1 & w == "never closed 2,3 "
* a file of only blanks, commas and line ends; a file that does not exist
insheet using blank.csv, clear
insheet using nothere.csv, clear
display "`c(k)'"
