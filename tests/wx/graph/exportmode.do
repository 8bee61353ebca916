* A graph exported over a file, by the translators and by the graph window's save panel, keeps
* that file's permission bits, and its owner and group where the program may set them
* (exportmode.check.cmake reads them back).
set obs 10
generate x = _n
graph7 x x
translate @Graph g.pdf, replace
translate @Graph g.png, replace
translate @Graph g.tif, replace
translate @Graph g.eps, preview(on) replace
translate @Graph g.ps, replace
_headless graph save "g.gph" 0
_headless graph item "Save As..."
