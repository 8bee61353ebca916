* Printing the Results window: the print panel's answer is the PDF the pages go to; printdump
* lists every piece drawn (page, row, cell, pen and text)
set more off
_headless pref kdmlprn name = Ann Smith
_headless pref kdmlprn project = Wages
_headless printdump on
display "line one" _n "line two" _n "line three"
_headless select -5 0 -2 -1
_headless panel "sel.pdf"
window manage print results
confirm file sel.pdf
* cancelled: no file
_headless panel cancel
window manage print results
capture confirm file Print.pdf
display _rc
* colour scheme 1: errors red and bold (drawn cell by cell), links blue and underlined
_headless pref kdmlprn schemetype = 1
_headless pref kdmlprn doheader = 0
_headless pref kdmlprn dologo = 0
display as error "bad" _n as text "{view help:a link}"
_headless select -3 0 -2 -1
_headless panel "color.pdf"
window manage print results
* the font size out of range prints in 9 points; a margin that is no number is one inch
_headless pref kdmlprn fontsize = 500
_headless pref kdmlprn dleft = wide
display "x"
_headless select -2 0 -2 -1
_headless panel "size.pdf"
window manage print results
* a folder that does not exist: the failure is reported and no file is left
_headless panel "nosuch/out.pdf"
window manage print results
* seventy lines: two pages
_headless printdump off
_headless pref kdmlprn fontsize = 9
forvalues i = 1/70 {
	display "row `i'"
}
_headless select -71 0 -2 -1
_headless panel "pages.pdf"
window manage print results
* the front viewer, from its Print button
quietly log using shown.zazi, zazi
display "a line in the viewer"
quietly log close
view shown.zazi
_headless printdump on
_headless pref kdmlprn doheader = 1
_headless panel "viewer.pdf"
_headless click viewer Print
confirm file viewer.pdf
