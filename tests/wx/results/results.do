* The Results window: laid out for its size, every line stored with its pens
set more off
_headless show results
display as error "x" as result " y" as text " z" _continue
display " w"
_headless lines 4, pens
display "{c TLC}{hline 3}{c TT}{hline 3}{c TRC}" _n "{help regress}"
_headless lines 3, pens
* a partial line followed by the rest of it is one line
display "ab" _continue
display "cd"
_headless lines 5
* the line gap changes the line height, and c(linegap) reads it back
set linegap 3
_headless show results
display c(linegap)
set linegap 1
* a resize by the corner ends on whole rows and columns and shows the size; the engine's
* line size and page length follow
_headless resize results 700 500
_headless status
_headless show results
display c(linesize) " " c(pagesize)
* a window too small to lay out keeps its rows and columns
_headless resize results 20 10
_headless show results
_headless resize results 571 427
* text bigger keeps the rows and columns (the window grows); smaller stops at 5 points
_headless text bigger
_headless show results
_headless text smaller
_headless show results
forvalues i = 1/8 {
_headless text smaller
}
_headless show results
forvalues i = 1/7 {
_headless text bigger
}
_headless show results
* the title follows the dataset's name
set obs 2
generate x = 1
save mydata, replace
use mydata
quietly _headless title
assert "`r(title)'" == "Results - `c(pwd)'/mydata.dta"
drop _all
_headless show results
