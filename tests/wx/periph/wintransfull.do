* A window translated to a text file that does not fit (a file-size limit of 16 KB) fails with
* 693, and the file it was to replace stays as it was
set more off
forvalues i = 1/80 {
	display "line `i'"
}
file open f using res.txt, write replace
file write f "the old res.txt" _n
file close f
capture noisily translate @Results res.txt, replace linesize(255) lmargin(250) logo(off)
display _rc
file open f using res.txt, read
file read f line
file close f
display "[`line']"
