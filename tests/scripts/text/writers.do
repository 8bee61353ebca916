* outfile, outsheet and filefilter: the exact layout of what they write, their options and
* messages, and filefilter's escapes and results.
program define showfile
	file open sf using `0', read
	file read sf line
	while "`r(eof)'" == "0" {
		display `"[`macval(line)']"'
		file read sf line
	}
	file close sf
end
* tabs show as <T>: filefilter makes them visible
program define showtabs
	filefilter `0' shown.txt, from(\t) to(<T>) replace
	showfile shown.txt
end
set obs 3
generate x = _n
generate str5 s = "abc"
replace x = . in 2
replace x = .a in 3
replace s = `"q"uo"' in 3
generate long big = 123456789
generate y = 1.5
* outfile: numbers right-justified in their format's width, strings quoted and left-justified
outfile using o
showfile o.raw
outfile using o
outfile using o, replace comma
showfile o.raw
outfile using o, replace comma missing
showfile o.raw
outfile x s using o, replace noquote rjs
showfile o.raw
outfile x s using o, replace fjs
showfile o.raw
outfile using o, replace wide
showfile o.raw
outfile using o, replace dictionary
showfile o.dct
outfile s using o, replace runtogether
showfile o.raw
outfile using o, replace rjs fjs
outfile using o, replace runtogether
outfile using o, replace wide missing
* value labels replace coded numbers; nolabel writes the codes
infile n:kind using o.raw, clear automatic
outfile using o, replace
showfile o.raw
outfile using o, replace nolabel
showfile o.raw
* many variables wrap at 78 columns; the dictionary marks the breaks with _newline
infile a1-a12 using o.raw, clear
set obs 1
foreach v of varlist _all {
	replace `v' = 1234567
}
outfile using wrap, dictionary
showfile wrap.dct
infile using wrap, clear
assert a12 == 1234567
* outsheet: a name line, tabs, strings quoted (a quote inside twice), . an empty field
infile x str5 s using o.raw, clear
set obs 2
replace x = 1 in 1
replace x = .b in 2
replace s = `"a"b"' in 1
outsheet using o
showtabs o.out
outsheet using o, replace comma noquote nonames
showfile o.out
outsheet x using o, replace delimiter(";")
showfile o.out
outsheet using o, comma delimiter(";")
* under a decimal comma the numbers keep their point
replace x = 1.5 in 1
set dp comma
outsheet using o, replace comma
set dp period
showfile o.out
* filefilter: CR LF to LF; the results
filefilter crlf.txt lf.txt, from(\W) to(\U)
display "`r(occurrences)' `r(bytes_from)' `r(bytes_to)'"
showfile lf.txt
filefilter crlf.txt lf.txt, from(\013d\010d) to(\0Ah)
filefilter crlf.txt lf.txt, from(\013d\010d) to(\0Ah) replace
display "`r(occurrences)'"
* aa on aaa replaces once; an empty to() removes; an empty from() copies
filefilter a.txt b.txt, from(aa) to(X)
showfile b.txt
filefilter a.txt b.txt, from(a) to() replace
display "`r(occurrences)' `r(bytes_to)'"
showfile b.txt
filefilter a.txt b.txt, from() to(X) replace
display "`r(occurrences)'"
showfile b.txt
filefilter a.txt b.txt, from(\Q\RQ\LQ\BS\$) to(x) replace
display "`r(bytes_from)'"
* an occurrence across two blocks of the file is found; one cut by the end is copied
filefilter span.txt b.txt, from(ab) to(Z) replace
display "`r(occurrences)'"
* errors
filefilter a.txt a.txt, from(a) to(b)
filefilter a.txt a.txt, from(a) to(b) replace
filefilter a.txt c.txt, from(\256d) to(b)
filefilter a.txt c.txt, from(\0dh) to(b)
filefilter a.txt c.txt, from(\Z) to(b)
* a bad escape over an existing file says nothing of replacing it and leaves it as it was
filefilter a.txt b.txt, from(aa) to(X) replace
filefilter a.txt b.txt, from(\256d) to(b) replace
showfile b.txt
filefilter a.txt c.txt, from(\%) to(b)
filefilter a.txt c.txt, to(b)
filefilter a.txt c.txt, from(a)
filefilter nothere.txt c.txt, from(a) to(b)
filefilter a.txt, from(a) to(b)
