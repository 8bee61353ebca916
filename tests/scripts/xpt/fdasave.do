* fdasave: the bytes of numbers and missing values, names fitted to the format (and refused
* without rename), value-label sets as formats.xpf and as a SAS program, the limits checked
* before anything is written, and read back by fdause unchanged.
* The lines of a file, the working directory shown as <cwd>; in a SAS program's quoted text it
* stands with each apostrophe doubled.
program define showfile
	local sascwd = subinstr(`"`c(pwd)'"', "'", "''", .)
	file open sf using `0', read
	file read sf line
	while "`r(eof)'" == "0" {
		local line : subinstr local line `"`sascwd'"' "<cwd>", all
		local line : subinstr local line `"`c(pwd)'"' "<cwd>", all
		display `"[`macval(line)']"'
		file read sf line
	}
	file close sf
end
* The bytes of the values of the one numeric variable of f.xpt, eight to a line.
* each variable's name, storage type, format and value label
program define showvars
	foreach v of varlist _all {
		display "`v' `: type `v'' `: format `v'' [`: value label `v'']"
	}
end
program define showvalues
	!od -An -tx1 -v -w8 -j 880 f.xpt > bytes.txt
	showfile bytes.txt
end
set obs 12
gen double x = .
replace x = 1 in 1
replace x = -118.625 in 2
replace x = .1 in 3
replace x = .5 in 4
replace x = 100 in 5
replace x = 5.397605346934028e-79 in 6
replace x = .b in 7
replace x = 1e-300 in 8
replace x = 5e-79 in 12
replace x = -0 in 9
replace x = .z in 10
replace x = -4.523128485832664e+74 in 11
fdasave f
showvalues
* read back unchanged; the tiny value is written as zero
fdause f, clear
list
assert x[6] == 5.397605346934028e-79 & x[7] == .b & x[8] == 0 & x[11] == -4.523128485832664e+74
* an existing file is kept without replace
fdasave f
fdasave f, replace
* the limits: strings of at most 200 bytes, doubles below 2^249, no trailing blanks
gen double big = 1e80 in 1
fdasave g
drop big
gen str201 s201 = "a"
gen str201 t201 = "a"
fdasave g
drop s201 t201
gen str5 tb = "a " in 2
fdasave g
fdasave g if tb == "a "
fdasave g if x == 99
drop tb
capture confirm file g.xpt
display _rc
* names: lower case and 8 characters; SAS's reserved names; repeats numbered
gen MyVar = 1
fdasave g
rename MyVar _n_
gen longvarname1 = 1
gen longvarname2 = 2
fdasave g, rename
quietly fdadescribe g
display r(members)
preserve
fdause g, clear
showvars
restore
drop _n_ longvarname1 longvarname2
* value-label sets become formats: trailing digits dropped, repeats lettered, SAS format names
* taken as user
gen a = mod(_n, 2)
gen b = a
gen c = a
label define lab1 0 "zero" 1 "it's one" .a "no answer"
label define lab2 0 "nil" 1 "uno"
label define date 1 "one"
label values a lab1
label values b lab2
label values c date
fdasave labs, vallabfile(both)
fdasave labs, vallabfile(both) rename replace
showfile labs.sas
fdause formats.xpf, clear
showvars
list, clean
* the sets read back, .a's label with them
fdause labs, clear vallabels
label list
list
* a set a variable names that does not exist; no label file; a kind of label file not known
label values c nosuch
fdasave labs2, rename
fdasave labs2, rename vallabfile(none)
fdause labs2, clear
showvars
fdasave labs3, rename vallabfile(xml)
* dates keep their values under a SAS date format
drop _all
label drop _all
set obs 2
gen d = 16876 + _n
format d %td
fdasave dates
fdause dates, clear
showvars
list
* a long file name shortens the dataset's name; blank strings at the end are noted
drop _all
set obs 2
gen str3 s = "abc" in 1
fdasave averylongname
quietly fdadescribe averylongname
display r(members) " " r(N)
* nothing to write
drop _all
fdasave none
set obs 1
fdasave none
* a set read back widens its variables' formats to the columns of its longest label, not its
* bytes: 日本語のラベル takes 14 columns in 21 bytes
drop _all
set obs 2
gen a = _n
label define wide 1 "日本語のラベル" 2 "b"
label values a wide
fdasave wide, vallabfile(both) replace
fdause wide, clear vallabels
if "`:format a'" != "%14.0g" error 9
label list wide
