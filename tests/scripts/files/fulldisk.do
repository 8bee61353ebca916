* Writes that meet a full disk (here a file-size limit of 64 KB) fail with their code, and what
* was on the disk before stays whole.
program define showfile
	file open sf using `0', read
	file read sf line
	display `"[`macval(line)']"'
	file close sf
end
* zipfile: the archive is written beside its name; the old archive stays, no piece is left
capture noisily zipfile old.zip bulk.txt, overwrite
display _rc
showfile old.zip
!ls -a | grep -c "tmp$"
* postfile: the rows flushed before the failure stay in a complete dataset file
postfile h double(a b c d e f g h) using rows, every(100)
forvalues i = 1/2000 {
	capture noisily post h (`i') (1) (2) (3) (4) (5) (6) (7)
	if _rc {
		display "post `i': " _rc
		continue, break
	}
}
use rows, clear
display _N
assert a == _n
* postfile over an existing file: the old file stays whole when the new one does not fit, and
* nothing is left beside it
postfile h double(a b c d e f g h) using rows, replace every(100)
forvalues i = 1/2000 {
	capture noisily post h (-`i') (1) (2) (3) (4) (5) (6) (7)
	if _rc {
		display "post `i': " _rc
		continue, break
	}
}
use rows, clear
display _N
assert a == _n
!ls -a | grep -c "tmp$"
* save: the old file stays when the new one does not fit
drop _all
set obs 10
generate x = _n
save data
set obs 20000
generate double y = _n
capture noisily save data, replace
display _rc
use data, clear
assert _N == 10
* set maxvar carries the named objects across in a temporary file: when that file cannot be
* written the command says so (not that memory was refused) and nothing has changed
drop _all
local s = "0123456789"
forvalues i = 1/13 {
	local s "`s'`s'"
}
global big "`s'"
capture noisily set maxvar 6000
display _rc " " c(maxvar)
local n : length global big
display `n'
* a reader that replaces the data keeps a copy of them for a Break, in the temporary folder:
* when the copy does not fit there the data are read all the same, without a word about it
foreach r in "insheet using small.csv, clear" "infile a b using small.raw, clear" ///
             "infix a 1 b 3 using small.raw, clear" {
	display as text "-- `r'"
	drop _all
	quietly set obs 20000
	quietly generate double y = _n
	`r'
	list, noobs
}
