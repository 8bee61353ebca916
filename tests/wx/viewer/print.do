* Printing a Viewer's help page: the page is laid out again for the paper's lines (here 18
* points, about 43 characters within the margins), so that no word runs past the paper's
* right edge; the Viewer keeps its own lines. printdump lists every piece drawn.
set more off
_headless pref kdmlprn doheader = 0
_headless pref kdmlprn dologo = 0
_headless pref kdmlprn fontsize = 18
help vwprint
_headless printdump on
_headless panel "help.pdf"
_headless click viewer Print
confirm file help.pdf
_headless printdump off
_headless dump viewer
