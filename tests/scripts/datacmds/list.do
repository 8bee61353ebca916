* the table layout
set obs 2
generate float x = _n
list
list, noheader
list, noobs divider
* option conflicts and ranges
capture noisily list, fast compress
display _rc
capture noisily list, clean display
display _rc
capture noisily list, table display
display _rc
capture noisily list, separator(2) sepby(x)
display _rc
capture noisily list, abbreviate(40)
display _rc
capture noisily list, linesize(20)
display _rc
capture noisily list, sum(nosuch)
display _rc
* nothing to list: no observation meets the condition
list if x > 5
* strings, labels, missing values, summaries
generate str12 s = "a long text"
replace s = "b" in 2
label define xl 1 "one"
label values x xl
generate double y = .z in 1
replace y = 2.5 in 2
list
list, nolabel nodotz string(3)
list x y, sum mean N
list x y, sum(y) labvar(x)
capture noisily list s, sum(s)
display _rc
list, clean
* separators every # observations and when a variable changes
drop _all
set obs 7
generate g = cond(_n <= 3, 1, 2)
generate v = _n
list, separator(2)
list, sepby(g)
list in 1/4, header(2)
* constants
list g if g == 1, constant
list v in 2, constant
list, constant
capture noisily list, constant(g)
display _rc
* the display layout: one box per observation
drop _all
set obs 2
generate longvariablename1 = _n * 1000000
generate longvariablename2 = _n
generate str40 text = "some text that takes a lot of room here"
generate y = 3
list, linesize(60)
list in 1, display noheader
list in 1, display header(1) sum
flist in 1, linesize(60)
* clist
clist in 1/2
clist in 1/2, noobs
clist in 1, display
clist, nodisplay noheader
* under by every group takes the options: no observation numbers, no header, the display form
generate g = _n > 1
sort g
by g: clist y, noobs
by g: clist longvariablename2 y, noheader
by g: clist y text, display noheader
* too small a display-program area
capture noisily list in 1, display ALLOC2(10)
display _rc
