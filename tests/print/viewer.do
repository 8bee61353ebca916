* A Viewer's help page printed through the printing system: laid out for the
* paper's lines (18 points here), the job's PDF holds the words the window's
* lines would run past the paper's right edge, and the page's last line
set more off
tempname h
file open `h' using vwprint.kvhlp, write replace
file write `h' "{zazi}" _n "{title:vwprint}" _n _n "{p 4 4 2}" _n
file write `h' "A paragraph long enough to be wrapped wherever its page is laid out:" _n
file write `h' "the words of its last line are the ones that ran past the paper's" _n
file write `h' "right edge when a page was printed as the window laid it out, and" _n
file write `h' "the closing words are these: stores those of the last variable.{p_end}" _n
file write `h' _n "    a line of its own" _n
file close `h'
_headless pref kdmlprn fontsize = 18
help vwprint
_headless click viewer Print
_headless win printer click print
