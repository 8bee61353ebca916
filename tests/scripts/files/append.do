* append: new variables, promoted types, kept mismatches and keep().
save empty0, emptyok
set obs 2
generate byte x = _n
generate str2 s = "ab"
generate y = 1
save master
set obs 3
replace x = 300 in 3
generate int z = 7
replace s = "abcd" in 3
save using1
use master, clear
* the using file's int x promotes the byte x; its str4 widens s; z is new and missing before
append using using1
display "`c(k)' " _N " " x[5] " " z[1] " " z[3] " [" s[5] "]"
display "`:sortedby'"
* a string in memory and a number in the using data keep the type in memory
use master, clear
generate str3 w = "m"
save master2
use using1, clear
generate w = 5
save using2
use master2, clear
append using using2
display "[" w[3] "] [" w[1] "]"
* keep() takes the named variables and the patterns; a name not there changes nothing
use master, clear
append using using1, keep(x z*)
display "`c(k)' " _N " " y[3]
use master, clear
append using using1, keep(q)
append using using1, keep(q*)
append using using1, keep(~)
display "`c(k)' " _N
* no dataset in memory
use empty0, clear
append using master
