* The plug-in interface: arguments, the call's variables, if and in,
* the data, matrix, scalar and macro slots, the export calls and the
* interface versions. The probe plug-in prints what each slot answered
* (tests/plugins/probe.c).
program p, plugin using("`c(pwd)'/probe.plugin")

* Arguments: quotes removed, a parenthesised part kept with its word,
* compound quotes.
plugin call p, args a b(c d) "e f"
plugin call p, args `"x "y" z"'   b  (  1 2 )
plugin call p

* 49 options (the request word and 48 more) pass; 50 are too many.
local opts count
forvalues i = 1/48 {
	local opts `opts' o`i'
}
capture noisily plugin call p, `opts'
display "rc = " _rc
capture noisily plugin call p, `opts' o49
display "rc = " _rc
* Arguments of 4998 bytes with their terminators pass; one more is
* too long.
local long
local last yyyyyyyyy
forvalues i = 1/200 {
	local long `long'xxxxxxxxxx
	if `i' <= 98 local last `last'yyyyyyyyyy
}
plugin call p, count "`long'" "`long'" "`last'"
capture noisily plugin call p, count "`long'" "`long'" "`last'y"
display "rc = " _rc

* The call's variables, if and in: slots 39, 40, 41 and 38; 2x stored
* through 36 over the selection only.
set obs 4
gen x = _n
gen y = .
gen str5 s = "ab"
plugin call p x y if x > 1 in 1/3, range
plugin call p x y if x > 1 in 1/3, double
list x y
plugin call p, range

* Checked data slots answer every index with 498: variable 3 of a
* two-variable call, observation 99, negative and huge indexes, and any
* variable of a call without variables.
plugin call p x y, vslots 3 1
plugin call p x y, vslots 1 99
plugin call p x y, vslots -5 2147483647
plugin call p x y, vslots 0 0
plugin call p, vslots 1 1
* A string variable is no number: 109 from both.
plugin call p s, vslots 1 1
plugin call p s, sdata 1 2
plugin call p x, sdata 1 2
plugin call p s, sstore 1 3 "new"
list s in 3

* Matrices: slot 17 counts from 0, slot 43 from 1; rows or columns
* beyond the matrix give 503, an absent matrix 111, a bad name 198.
matrix A = (1,2\3,4)
plugin call p, mat A 0 0
plugin call p, mat A 1 0
plugin call p, mat A 2 0
plugin call p, mat A -1 0
plugin call p, mat B 0 0
plugin call p, mat 1bad 0 0
plugin call p, matstore A 2 2 40
matrix list A
capture noisily plugin call p, matstore A 3 1 40
display "rc = " _rc

* Scalars and global macros; names are checked before use.
plugin call p, scalar s1 2.5
scalar list s1
plugin call p, global g hello
display "$g"
capture plugin call p, global "1bad" x
display "rc = " _rc

* Slot 25: the call's entry at the named variable's dataset number; 0
* for a name that is absent or beyond the call's variables.
plugin call p x y, findvar x 1
plugin call p x y, findvar y 1
plugin call p y, findvar y 1
plugin call p x y, findvar nosuch 1

plugin call p, misc

* Input read by a plug-in comes from the do-file.
plugin call p x y, input
this line is read by the plug-in

* plugin xeq calls a named export; a missing one gives 9998. Typing the
* name runs dorir_entry, whose result is the return code.
plugin xeq p hello
capture noisily plugin xeq p nosuch
display "rc = " _rc
p
program v15, plugin using("`c(pwd)'/probe15.plugin")
capture noisily v15
display "rc = " _rc

* Interface version 0.0 is refused at every call; a name that is no
* plug-in is an unknown command.
program v0, plugin using("`c(pwd)'/probe00.plugin")
capture noisily v0
display "rc = " _rc
capture noisily plugin call v0
display "rc = " _rc
capture noisily plugin call nosuch
display "rc = " _rc
capture noisily plugin xeq p "bad name"
display "rc = " _rc
