* A do-file printed from its editor through the printing system keeps the editor's cells:
* right-justified words of wide letters end where those of Latin letters do, and a line wider
* than the paper goes on in the next line slots with its end on the page
set more off
tempname h
file open `h' using cells.do, write text replace
file write `h' "*     Paris" _n
file write `h' "*      東京" _n
file write `h' "*    名古屋" _n
file write `h' "*    Genève" _n
file write `h' "display " `"""' "début-" _dup(150) "z" "-fin" `"""' _n
file close `h'
doedit cells.do
_headless choose doedit "Print..."
_headless win printer click print
