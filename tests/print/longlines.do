* Lines wider than the paper through the printing system: each goes on in the next line slots
* of its page, within the margins, so that its end is printed: a line of the Results window,
* a line of a Viewer's page as the window shows it (a selection is printed so, at a font the
* window's lines are too wide for), and a log printed at a font whose lines hold fewer
* letters than the log's
set more off
set linesize 140
display "début-" _dup(110) "x" "-fin"
_headless choose File "Results..."
_headless win printer click print
tempname h
file open `h' using vwlong.kvhlp, write replace
file write `h' "{zazi}" _n "{title:vwlong}" _n _n "{p 0 0 0}" _n
file write `h' "Starting a paragraph whose lines the Viewer lays out for its window, wider than"
file write `h' " the paper holds at eighteen points.{p_end}" _n
file close `h'
_headless pref kdmlprn fontsize = 18
help vwlong
_headless click viewer Find
_headless focus viewer find
_headless type Starting
_headless click viewer Print
_headless win printer click print
quietly log using session.log, text
display "log-" _dup(60) "y" "-end"
quietly log close
translator set log2prn fontsize 24
translate session.log __PRINT, translator(log2prn)
