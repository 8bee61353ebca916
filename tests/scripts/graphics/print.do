* Printing a graph: the translation goes to a temporary file handed to a defined printer's
* command; a printer that is not defined is refused.
printer define myps ps "cat @ > printed.ps"
set obs 3
generate x = _n
serset create x x
gdi init 6 4 255 255 255
gdi symbol = circle
gdi scatter 0 1 2
gdi end
translate @Graph __PRINT, translator(Graph2myps)
file open fh using printed.ps, read
file read fh line
file close fh
display `"`line'"'
translate @Graph __PRINT, translator(Graph2nope)
