* Tables with wide letters through the printing system: every letter takes the cells the
* Results window gives it, two for a wide one, so that labels of Chinese and Japanese letters
* end where those of Latin letters do, and a two-way table's labels of wide letters stand over
* their own columns (printed as a selection, so that its words are the job's only ones)
set more off
drop _all
input str18 ville f
"東京" 12
"大阪" 13
"Genève" 14
"Paris" 15
"名古屋市" 16
end
generate g = 1
expand f
tabulate ville
_headless choose File "Results..."
_headless win printer click print
tabulate g ville
_headless select -9 0 -2 -1
_headless choose File "Results..."
_headless win printer click print
