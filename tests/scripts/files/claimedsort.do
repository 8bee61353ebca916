* A dataset file whose sort list claims an order its rows do not have (a file written by another
* program, edited or damaged) is not taken at its word: the rows are checked as they are read,
* the list keeps the leading variables the rows are in the order of, and a note says what was
* dropped. Here the list of files saved unsorted is written by hand: claimsort FILE VARS... puts
* the variable numbers VARS into the sort list of FILE, saved with NVARS variables.
program define claimsort
	gettoken file 0 : 0
	gettoken nvars 0 : 0
	file open h using `file', read write binary
	file set h byteorder lohi
	file seek h `=109 + 34 * `nvars''
	foreach v of local 0 {
		file write h %2bu (`v')
	}
	file close h
end
* The issue's file: by c, with c 70000, -1, 5. by c: then finds the data not sorted.
input long c
70000
-1
5
end
save c3, replace
claimsort c3.dta 1 1
use c3, clear
display "sorted by [`: sortedby']"
capture noisily by c: generate n = _N
assert _rc == 5
* Cases: the rows of x as listed (s is b, a, c), the list claimed, and what the list keeps.
* Missing values sort above every number and texts as their bytes do; ties on a key leave the
* next key to order them. A true claim is kept whole and without a note.
foreach case in "1 2 3 | 1 | 1" "3 1 2 | 1 |" "1 . .a | 1 | 1" ". 1 2 | 1 |" "1 2 2 | 1 2 | 1 2" "1 1 2 | 1 2 | 1" "1 1 1 | 1 2 | 1" {
	gettoken xs case : case, parse("|")
	gettoken bar case : case, parse("|")
	gettoken claim case : case, parse("|")
	gettoken bar want : case, parse("|")
	drop _all
	quietly set obs 3
	local i 0
	generate double x = .
	foreach x of local xs {
		local i = `i' + 1
		quietly replace x = `x' in `i'
	}
	generate str3 s = word("b a c", _n)
	quietly save cases, replace
	claimsort cases.dta 2 `claim'
	use cases, clear
	local sb : sortedby
	local got
	foreach v of local sb {
		local got `got' `=cond("`v'" == "x", 1, 2)'
	}
	display "rows `xs', claimed `claim': kept (`got')"
	assert "`got'" == trim("`want'")
}
* Other storage types of the key, each false: byte, int, float, string.
foreach t in byte int float str5 {
	drop _all
	quietly set obs 3
	if "`t'" == "str5" generate str5 k = word("abc ab b", _n)
	else generate `t' k = 4 - _n
	quietly save typed, replace
	claimsort typed.dta 1 1
	use typed, clear
	local sb : sortedby
	assert "`sb'" == ""
}
* A selection of the rows (if, in, a variable list) is checked as stored.
drop _all
quietly set obs 6
generate a = cond(_n <= 3, _n, 7 - _n)
generate b = _n
quietly save sel, replace
claimsort sel.dta 2 1
use sel if _n <= 3, clear
local sb : sortedby
assert "`sb'" == "a"
use sel in 3/5, clear
local sb : sortedby
assert "`sb'" == ""
use a using sel, clear
local sb : sortedby
assert "`sb'" == ""
* merge takes the using file's list for its keys: using rows out of that order end the merge
* with "using data not sorted", the master data as they were.
drop _all
input k u
1 10
3 30
2 20
end
quietly save using3, replace
claimsort using3.dta 2 1
drop _all
input k m
1 100
2 200
3 300
end
sort k
capture noisily merge k using using3
assert _rc == 5
assert _N == 3 & m == 100 * _n
capture confirm variable u
assert _rc == 111
* An XML dataset document is checked the same way once its observations are read.
drop _all
input str1 c
a
b
c
end
sort c
xmlsave sorted, replace
filefilter sorted.xml edited.xml, from("<v>a</v>") to("<v>z</v>") replace
xmluse edited, clear
local sb : sortedby
assert "`sb'" == ""
