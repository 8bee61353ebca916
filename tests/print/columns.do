* A table with accented letters through the printing system: the job's PDF read back with
* pdftotext holds each column of the table right-justified at one place, whatever letters its
* cells hold, as the Results window shows them, and the long label cut between letters
set more off
drop _all
input str10 name str11 city x
café Zürich 1
Dvořák Þórshöfn 2
Ångström Zürich 3
plain Bern 4
end
local e
forvalues i = 1/45 {
	local e "`e'é"
}
generate str90 s = "`e'"
tabulate s
list name city x
display "[" %8s "é" "]" _n "[" %8s "e" "]"
_headless choose File "Results..."
_headless win printer click print
