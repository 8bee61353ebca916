* The graph types: the ranges and maps they store, the options that change them, the data they
* refuse, and the values they cannot scale.
set obs 11
generate x = _n + 9
generate y = x
generate y0 = x - 10
* two-way: the y range widens to scale and label values only
foreach opts in "yscale(0,100)" "yscale(15,16)" "ylabel" "ylabel(5 25)" "xreverse" "yreverse" "ylog xlog" "rescale" "connect(m) bands(3)" "connect(s) density(10)" "jitter(10) rbox" "twoway box oneway" {
    graph7 y x, `opts'
    display "`opts': " r(ymin) " " r(ymax) " " r(xmin) " " r(xmax)
}
graph7 y x, key1(s(O) p(3) c(l) "the y") key3(c(.))
display r(ymax)
capture noisily graph7 y0 x, ylog
display _rc
capture noisily graph7 y x, key1(q(3))
display _rc
generate g = _n > 5
graph7 y x, by(g) total
display r(xmin) " " r(xmax)
graph7 y x [aweight = x], symbol(O)
display r(ay) < 0
* histogram: heights as frequencies, percentages and fractions; the bins' range
foreach opts in "freq" "percent" "" "bin(2) freq" "normal freq" "normal(15, 3)" "log" "by(g) total freq" "by(g) Rescale" {
    graph7 x, histogram `opts'
    display "`opts': " r(ymin) " " r(ymax) " " r(xmin) " " r(xmax)
}
foreach opts in "bin(51)" "bin(1)" "normal(1)" "normal(1, 0)" "density(0) normal" {
    capture noisily graph7 x, histogram `opts'
    display "`opts' -> " _rc
}
capture noisily graph7 y0, histogram log
display _rc
generate e = .
capture noisily graph7 e, histogram
display "nothing drawn: " _rc
generate c = 7
graph7 c, histogram freq
display r(xmin) " " r(xmax) " " r(ymax)
* pie and star
generate a = cond(_n == 1, 1, 0)
generate b = cond(_n == 1, 3, 0)
graph7 a b, pie
generate zero = 0
graph7 zero zero, pie
capture noisily graph7 a, pie
display _rc
graph7 a b, star select(1, 1000)
foreach opts in "select(5, 3)" "select(0)" "label(nosuchvariable)" {
    capture noisily graph7 x y, star `opts'
    display "`opts' -> " _rc
}
* bars: sums side by side or stacked; the range always holds 0
generate s1 = cond(_n == 1, 2, 0)
generate s2 = cond(_n == 1, 3, 0)
generate s3 = cond(_n == 1, -1, 0)
graph7 s1 s2 s3, bar stack
display r(ymin) " " r(ymax) " " r(xmin) " " r(xmax)
graph7 s1 s2 s3, bar
display r(ymin) " " r(ymax)
graph7 x, bar means
display r(ymin) " " r(ymax) " " r(by) == real(word(subinstr(r(dbox), ",", " ", .), 3))
graph7 x y, bar by(g) total
display r(ymin) " " r(ymax)
* boxes: the range of the values; all values equal widen to 2v + 1
graph7 x y, box
display r(ymin) " " r(ymax)
graph7 c, box
display r(ymin) " " r(ymax)
graph7 x y, box by(g) vwidth root alt
capture noisily graph7 e, box
display _rc
capture noisily graph7 x y a b c e zero, box
display _rc
* matrix
graph7 x y a, matrix half label
capture noisily graph7 e e, matrix
display _rc
capture noisily graph7 x y, matrix connect(J)
display _rc
* one-way
graph7 x y, oneway by(g) total box jitter(5)
display r(xmin) " " r(xmax)
capture noisily graph7 x, oneway jitter(21)
display _rc
* values whose scale steps or sums overflow stop before the drawing opens
generate double huge = cond(_n == 1, -8e307, 8e307)
graph7 huge x, ylabel
display r(ymin) " " r(ymax)
capture noisily graph7 huge huge, bar saving(huge)
display _rc
capture confirm file huge.gph
display _rc
foreach t in "huge, pie" "[iweight = huge], histogram freq" {
    capture noisily graph7 huge `t' saving(huge)
    display "`t' -> " _rc
    capture confirm file huge.gph
    display _rc
}
