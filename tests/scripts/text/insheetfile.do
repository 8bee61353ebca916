* insheet opens its file and finds its data before it drops the data in memory: a file that is
* missing, unreadable or holds no data leaves them as they were; a UTF-8 byte-order mark at the
* start of the file is no part of the first cell.
set obs 3
generate keep = _n
capture noisily insheet using nothere.csv, clear
display _rc " " _N " `c(k)'"
capture noisily insheet using empty.csv, clear
display _rc " " _N " `c(k)'"
capture noisily insheet using blank.csv, clear
display _rc " " _N " `c(k)'"
mkdir adir.csv
capture noisily insheet using adir.csv, clear
display _rc " " _N " `c(k)'"
capture noisily bysort keep: insheet using bom.csv, clear
display _rc " " _N " `c(k)'"
* without clear the data in memory stop it before the file is looked at
capture noisily insheet using nothere.csv
display _rc " " _N " `c(k)'"
* the byte-order mark: the name line is still found and its first name is the cell's text
insheet using bom.csv, clear
confirm variable name x
display "[`:variable label name']" " " name[1] " " x[2]
insheet using bomnum.csv, clear
display "`: type v1' " v1[1] " " v2[2]
