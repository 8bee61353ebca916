* The Results window's contextual menu (right button over the text): the copy items are on
* only while a selection exists and copy it; Select All selects the whole store
set more off
display "alpha   beta" _n "gamma   delta"
_headless mouse down -2 2 right
_headless popup "Copy"
display "alpha   beta" _n "gamma   delta"
_headless select -3 0 -2 -1
_headless mouse down -5 2 right
_headless popup "Copy Table"
_headless clipboard
display "alpha   beta"
_headless select -2 0 -2 4
_headless mouse down -4 2 right
_headless popup "Copy"
_headless clipboard
_headless mouse down -2 2 right
_headless popup "Copy as Picture"
_headless clipboard
display "a < b"
_headless select -2 0 -2 -1
_headless mouse down -4 2 right
_headless popup "Copy Table as HTML"
_headless clipboard
* a click without moving selects nothing; then Select All turns the copy items on
_headless mouse down -2 2
_headless mouse up -4 2
_headless mouse down -6 2 right
_headless popup "Select All"
_headless mouse down -2 2 right
* Print asks for the file with the print panel (cancelled here); choosing closes the menu
_headless popup "Print..."
_headless popup "Copy"
* away from the text (here above the view) the right button opens nothing
_headless mouse down -60 2 right
