* The graph writers of DorirWX for Ghostscript to read (tests/interop/ghostscript.py): the
* translators of the graph in memory and the graph window's save panel's PostScript and EPS
* types, of a title in several languages
set obs 5
generate x = _n
generate y = x * x
graph7 y x, title("Zoë Müller café 東 fin")
translate @Graph wxintl.eps
translate @Graph wxintl.ps
_headless graph save "wxsave.ps" 7
_headless graph item "Save As..."
_headless graph save "wxpreview.eps" 8
_headless graph item "Save As..."
_headless graph save "wxsave.eps" 9
_headless graph item "Save As..."
