* Printed pages show every character the windows show, and the rest of the page after it:
* the letters of the system's own character set ({c e'}) in a piece and a cell at a time (an
* error is bold in scheme 1), letters typed in UTF-8 (in the header's user name too), and a byte
* that is no UTF-8 as its Latin-1 letter; printaccents.check.cmake reads the PDFs
* back with pdftotext, the footer and the logo with them. A help page with such letters prints
* whole from its Viewer. Copied, as text, as a table or as HTML, the letters are the same
* characters in UTF-8.
set more off
_headless pref kdmlprn name = José
_headless pref kdmlprn schemetype = 1
_headless printdump on
display "Scheff{c e'}, Sid{c a'}k and Cram{c e'}r's V, after them"
display as error "Bonferroni {c e'}rr{c e'}ur in bold"
display "typed: naïve"
display "a byte: " char(233) " and after it"
_headless select -12 0 -2 -1
_headless panel "results.pdf"
window manage print results
_headless printdump off
help oneway
_headless panel "oneway.pdf"
_headless click viewer Print
display "Scheff{c e'}   Sid{c a'}k"
_headless select -2 0 -2 -1
_headless mouse down -4 2 right
_headless popup "Copy"
_headless clipboard
_headless mouse down -4 2 right
_headless popup "Copy Table"
_headless clipboard
_headless mouse down -4 2 right
_headless popup "Copy Table as HTML"
_headless clipboard
