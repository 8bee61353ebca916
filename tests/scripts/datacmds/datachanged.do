* Every command that changes what the dataset file keeps marks the data changed, so that use
* without clear and exit refuse to lose it: storage types (compress), the order of the variables
* (order, _move) and of the observations (sort, by with sort), observations added (set obs),
* and the labels of the data, of its variables and its value labels. The same commands that
* change nothing (compress of compact data, order and sort of data already so, a label set to
* what it is) leave a freshly used dataset unchanged.
set obs 4
generate double x = 5 - _n
generate byte n = _n
generate str10 s = "a"
label define yes 1 "yes"
label values n yes
quietly save changed, replace
program define changedby
	quietly use changed, clear
	quietly `0'
	display `"`0': "' c(changed)
end
changedby compress
changedby compress s
changedby order n
changedby order n x n
changedby _move s x
changedby sort x
changedby by x, sort: generate byte one = 1
changedby set obs 6
changedby label variable x "the x"
changedby label values x yes
changedby label values n
changedby label data "the data"
changedby label define no 0 "no"
changedby label define yes 2 "two", add
changedby label copy yes also
changedby label drop yes
* unchanged: nothing to compress, the variables and observations where they are, the labels as
* they are
changedby compress n
changedby order x n
changedby _move x x
changedby sort n
changedby set obs 4
changedby label values n yes
changedby label values x
* without variables there is nothing a dataset file would keep: labels and observations
* added to an empty dataset ask nothing
drop _all
label define none 1 "none"
label data "nothing"
set obs 3
display c(changed)
label drop _all
* a compressed dataset is not lost without a question
quietly use changed, clear
compress
use changed
display c(changed)
