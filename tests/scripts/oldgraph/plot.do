* The character plot: the y range on the left (moved 1 apart when all y are equal), the cells
* that count observations with encode, several y variables by letter, grid lines, the options'
* ranges.
set obs 10
generate x = _n
generate y = 5
plot y x
plot y x, lines(13) columns(30) hlines(5) vlines(4)
* lines 0 (the defaults) draw no grid lines
plot y x, lines(13) columns(30) hlines(0) vlines(0)
drop _all
set obs 11
generate x = 1
generate y = 1
generate one = 1 in 1
generate two = 1 in 1/2
generate ten = 1 in 1/10
foreach v in one two ten y {
    plot `v' x, encode lines(13) columns(30)
}
* two y variables on one cell give "*", the second alone "B"
drop _all
set obs 2
generate x = _n
generate y1 = 1
generate y2 = cond(_n == 1, 1, 3)
plot y1 y2 x, lines(13) columns(30)
plot y1 y2 x, lines(13) columns(30) rescale
foreach opts in "columns(29)" "lines(84)" "hlines(11) lines(13)" "vlines(76)" "nosuch" {
    capture noisily plot y1 x, `opts'
    display "`opts' -> " _rc
}
capture noisily plot x
display _rc
capture noisily plot y1 y1 y1 y1 x
display _rc
char _dta[_TStvar] x
capture noisily plot L.y1 x
display _rc
