* xmlsave and xmluse with dataset documents: the document's layout, its messages and codes, and
* round trips of every storage type, missing value, label, characteristic and sort order.
* the lines of a file, the time stamp (which changes with every save) left out
program define showfile
	file open sf using `0', read
	file read sf line
	while "`r(eof)'" == "0" {
		if strpos(`"`macval(line)'"', "time_stamp>") == 0 {
			display `"[`macval(line)']"'
		}
		file read sf line
	}
	file close sf
end
* each variable's name, storage type, format, value label and variable label
program define showvars
	foreach v of varlist _all {
		display "`v' `: type `v'' `: format `v'' [`: value label `v''] [`: variable label `v'']"
	}
	display "N = " _N " sorted by [`: sortedby']"
end
input str18 make int price float weight
"Model A" 4100 2930
`"a<b & "c""' . .1
"  pad  " 1 .
end
replace weight = .b in 3
label data "cars & <trucks>"
label variable price "the price"
label define origin 0 "domestic" 1 "foreign"
label define unused 7 "seven" .a "not asked"
label values price origin
char price[note1] `"it's "quoted""'
char _dta[src] "x>y"
sort price make
* the file name takes .xml unless it has an extension; a second save is refused
xmlsave myfile
xmlsave myfile
xmlsave myfile.txt
confirm file myfile.txt
* legible: tabs by depth, num and varname attributes; encoded text; 15 decimals of a float
xmlsave myfile, legible replace
showfile myfile.xml
* doctype() is checked before anything is written
xmlsave other, doctype(csv)
capture confirm file other.xml
assert _rc == 601
xmlsave using myfile
xmlsave price make using sub, dtd
showfile sub.xml
* reading needs an empty dataset; the spreadsheet options are ignored with a notice
xmluse myfile
xmluse myfile, clear firstrow sheet("S") cells(A1:B2) nocompress
showvars
list, nolabel
label list
char list
assert make[3] == `"a<b & "c""'
assert make[1] == "  pad  "
assert weight[3] == float(.1)
assert weight[1] == .b
assert "$S_FN" == "myfile.xml"
* a set already in memory is kept with a notice
drop _all
xmluse myfile
* the doctype must match what the file holds
drop _all
label drop _all
xmluse myfile, doctype(excel)
xmluse myfile, doctype(dta)
drop _all
label drop _all
xmluse myfile, doctype(xls)
xmluse nosuchfile
showfile plain.txt
xmluse plain.txt
* variables and observations chosen by the list, if and in; the sort key not saved is dropped
xmluse myfile, clear
xmlsave make weight using part if price == 1, replace
drop _all
label drop _all
xmluse part
showvars
list
* no observations selected: the document holds the variables alone
xmluse myfile, clear
xmlsave empty if price == 99, replace
drop _all
xmluse empty
showvars
* nothing to write
drop _all
xmlsave nothing
set obs 2
xmlsave nothing
* every storage type and missing value, extreme doubles and floats, read back unchanged
drop _all
label drop _all
set obs 30
gen byte b = _n - 1
gen int i = -32000 + _n
gen long l = 2147483600 - _n
gen float f = _n / 7
gen double d = _n / 3
replace d = 1e-30 in 1
replace d = 1e250 in 2
replace d = -1.5 in 3
replace d = 8.98846567431e307 in 4
replace d = -1e-300 in 5
replace f = 1e-30 in 1
replace f = 1.7e38 in 2
replace f = -.1 in 3
gen str5 s = string(_n)
replace s = "" in 2
replace s = "   " in 3
replace s = " a b " in 4
replace b = .a + _n - 4 if _n >= 4 & _n <= 29
replace i = .z in 30
replace l = . in 29
replace d = .a + _n - 6 if _n >= 6 & _n <= 31
replace f = . in 5
xmlsave rt
foreach v of varlist _all {
	rename `v' `v'_orig
}
save orig
xmluse rt, clear
merge using orig
foreach v in b i l f d {
	assert `v' == `v'_orig
}
* a text of blanks alone makes no text in XML: it reads back empty
assert s == s_orig if _n != 3
assert s[3] == "" & s[4] == " a b "
showvars
* with clear the dataset loaded shows its file's value labels, also those
* of a name defined in memory with other texts; without clear a set of that
* name stays as it is
drop _all
label drop _all
set obs 2
generate byte k = _n
label define kl 1 "file one" 2 "file two"
label values k kl
xmlsave kl
label define kl 1 "memory one" 2 "memory two", modify
xmluse kl, clear
assert "`: label kl 1'" == "file one"
label define kl 1 "memory one", modify
drop _all
xmluse kl
assert "`: label kl 1'" == "memory one"
