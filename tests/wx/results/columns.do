* The Results window draws each line in the cells the engine laid it out in: a table's borders
* stand in one column of the window whatever letters its labels hold (columns.check.cmake reads
* the lines as drawn, _headless lines N, cells, and fails on a moved border or a letter cut)
set more off
drop _all
input str10 name str11 city x
café Zürich 1
Dvořák Þórshöfn 2
Ångström Zürich 3
plain Bern 4
end
label define cl 1 "café" 2 "Zürich" 3 "Dvořák" 4 "Ångström"
label values x cl
list
_headless lines 9, cells
tabulate x
_headless lines 10, cells
tabulate city x
_headless lines 10, cells
* a display format's blanks, and a rule right after a letter
display "{c |}" %8s "é" "{c |}" _n "{c |}" %8s "e" "{c |}"
_headless lines 3, cells
* a long label cut between letters
generate str90 s2 = "ééééééééééééééééééééééééééééééééééééééééééééé"
tabulate s2
_headless lines 7, cells
