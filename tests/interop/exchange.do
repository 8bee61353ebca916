* Data exchange with outside tools: dorir-wx writes archives, XML documents, a transport file
* and dataset files that python and R read back (exchange.py, exchange.R, unzip), and loads the
* archive python wrote and the transport file haven wrote.
set obs 4
gen str18 make = `"a<b & "c""' in 1
replace make = "Caf" + char(195) + char(169) in 2
replace make = "plain" in 3
replace make = "last" in 4
gen int price = 4100 in 1
replace price = 4099 in 2
replace price = .b in 3
replace price = 1 in 4
gen float weight = 0.1
replace weight = . in 4
gen double x = 1e250 in 3
replace x = .z in 2
replace x = 1e-30 in 4
replace x = -118.625 in 1
gen day = mdy(3, 15, 2006) in 1
replace day = .a in 2
format day %td
gen byte rated = 1 in 1/2
replace rated = 2 in 3/4
label define stars 1 "one star" 2 "two stars"
label values rated stars
label variable price "the price"
xmlsave ours, legible
xmlsave ours_x, doctype(excel)
* the transport format stops short of 2^249
replace x = 1e70 in 3
fdasave ours
* archives: a folder and a file; the same files and a larger one under a password
file open f using x.txt, write text
file write f "the x file" _n
file close f
!mkdir -p data/sub && echo b > data/sub/b.txt && echo a > data/a.txt
zipfile ours.zip data x.txt
* written beside the file a link names and renamed over it: the link stays
!echo kept > target.txt && ln -s target.txt linked.zip
zipfile linked.zip x.txt, overwrite
forvalues i = 1/2000 {
	if `i' == 1 file open f using big.txt, write text
	file write f "line of a larger member" _n
}
file close f
zipfile secret.zip x.txt big.txt, password("pa ss")
* python's archive: stored, deflated, a folder
unzipfile theirs.zip
!test -d empty && echo the folder member is a folder
* haven's transport file: numbers, strings, dates, variable labels, special missing values
fdause theirs.xpt, clear
describe
list
assert id == _n
assert name[1] == "first" & name[2] == "" & name[3] == "third"
assert day[1] == mdy(3, 15, 2006) & day[2] == . & day[3] == mdy(12, 31, 1959)
assert score[1] == 2.5 & score[2] == .c & reldif(score[3], -1e-5) < 1e-15
assert "`: variable label score'" == "the score" & "`: format day'" == "%d"
* dataset files for pandas: values at or above 2^1023 that are no missing value saved as the
* plain ".", and observations without variables saved as an empty dataset
drop _all
set obs 3
generate double a = 1e308
replace a = .b in 2
replace a = 2.5 in 3
generate float b = real("1e308")
save canon
drop _all
set obs 5
save novars, emptyok
* text as people write it, in UTF-8, in dataset files of both formats: strings, a variable
* label, value labels and the dataset's label, read back by haven and pandas with the
* encoding the README names for them
drop _all
set obs 5
generate str20 name = word("café Zürich Dvořák Ångström Þórshöfn", _n)
generate byte town = _n
label define towns 1 "Genève" 2 "Zürich" 3 "Ústí – Dvořák" 4 "Ávila" 5 "Þórshöfn"
label values town towns
label variable name "ville (été)"
label data "Données d'Ångström"
save accents
save accents113, oldformat
