* characteristics: quotes, removal, refusals
set obs 1
generate x = 1
generate averyveryverylongname = 2
char x[note1] "abc"
char x[a] "a" and "b"
char define x[b] `"compound "quoted" text"'
char _dta[_TStvar] x
display `"`:char x[note1]'|`:char x[a]'|`:char x[b]'"'
char x[note1]
display "[`:char x[note1]']"
capture noisily char x[c] "abc
display _rc
capture noisily char x[] text
display _rc
capture noisily char list x
display _rc
capture noisily char x[abcdefghijabcdefghijabcdefghijabcdefghij] text
display _rc
capture noisily char bogus
display _rc
* the listing: the text starts in column 31, long texts are cut to the line
char averyveryverylongname[abcdefghijklm] thirteen
char averyveryverylongname[abcdefghijkl] twelve
char _dta[long] "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij"
char list
char list x[]
char list x[nosuch]
display "`:char x[]'"
display "`:char _dta[]'"
* rename: conflicts stop before anything moves
generate y = 3
char x[note1] "from x"
char y[note1] "from y"
capture noisily char rename x y
display _rc
display "`:char y[note1]'"
char rename x y, replace
display "`:char y[note1]'|`:char x[]'"
capture noisily char rename x
display _rc
* notes are characteristics and follow renames and drops
char y[note0] 1
rename y z
display "`:char z[note1]'"
label variable z "zed"
drop z
generate z = 1
display "[`:char z[note1]'][`:variable label z']"
