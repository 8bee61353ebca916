* Files that are no dataset files, or of a release or file type that is not read, are refused
* with their messages, and the data in memory are kept.
set obs 2
generate x = _n
save good
* first byte 109: no release; 115: a newer release; file type 2
foreach spec in "109 2 1" "115 2 1" "114 2 2" {
	tokenize `spec'
	file open h using bad`1'`3'.dta, write binary replace
	file write h %1bu (`1') %1bu (`2') %1bu (`3') %1bu (0) %2bu (1) %4bu (0)
	file write h %81s "" %18s ""
	file close h
	capture noisily use bad`1'`3', clear
	display _rc " `c(k)' " _N
	capture noisily _describe using bad`1'`3'
	capture noisily append using bad`1'`3'
	display _rc " `c(k)' " _N
}
* later releases begin with a tagged header naming their release: each newer one gets the
* newer-release paragraph; a tagged header naming a release read here is no dataset file
foreach r in 117 118 119 114 {
	local t "<file_dta><header><release>`r'</release><byteorder>LSF</byteorder></header>"
	file open h using tagged`r'.dta, write binary replace
	file write h %`=length("`t'")'s "`t'"
	file close h
	capture noisily use tagged`r', clear
	display _rc " `c(k)' " _N
}
* a header whose time stamp does not end in a NUL
file open h using nostamp.dta, write binary replace
file write h %1bu (114) %1bu (2) %1bu (1) %1bu (0) %2bu (1) %4bu (0) %81s "" %18s "123456789012345678"
file close h
use nostamp, clear
* a file that ends inside its data: five observations announced, two there
file open h using cut.dta, write binary replace
file write h %1bu (114) %1bu (2) %1bu (1) %1bu (0) %2bu (1) %4bu (5) %81s "" %18s ""
file write h %1bu (255) %33s "y" %2bu (0) %2bu (0) %49s "%10.0g" %33s "" %81s ""
file write h %1bu (0) %4bu (0) %8z (1) %8z (2)
file close h
_describe using cut
append using cut
merge using cut
display "`c(k)' " _N
use cut, clear
display "`c(k)' " _N
* an empty file, and URLs that cannot be written or are not http
file open h using empty.dta, write replace
file close h
use empty, clear
use good
save http://host/f
use ftp://host/f, clear
use http://host:123456/f, clear
display "`c(k)' " _N
