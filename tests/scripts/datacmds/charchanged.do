* Characteristics are saved with the dataset: a change of one (a note, a variable's) marks the
* data changed, so that use without clear and exit refuse to lose it. Setting one to the text
* it has, removing one that is not there, the characteristics of internal variables (those
* tsrevar makes) and the bookkeeping of commands that only look at the data (tsset of data
* already set so, sort in the order they have, the list of label languages) leave a freshly
* used dataset unchanged.
set obs 3
generate k = _n
generate t = _n
tsset t
char _dta[note1] "saved note"
char _dta[note0] "1"
char k[mine] "c"
quietly save charchanged, replace
program define changedby
	quietly use charchanged, clear
	`0'
	display `"`0': "' c(changed)
end
changedby char _dta[note1] "hello"
changedby char _dta[note2] "more"
changedby char k[mine] "d"
changedby char t[new] "e"
changedby char k[mine] ""
changedby char rename k t
changedby char _dta[note1] "saved note"
changedby char _dta[note0] "1"
changedby char k[mine] "c"
changedby char _dta[nosuch] ""
changedby tsrevar L.k
changedby tsset t
changedby sort t
changedby label language
changedby label language fr, new
* a note added to a freshly used dataset is not lost without a question
quietly use charchanged, clear
char _dta[note2] "typed in"
char _dta[note0] "2"
use charchanged
exit
display "`: char _dta[note2]'"
use charchanged, clear
display "[`: char _dta[note2]'] " c(changed)
