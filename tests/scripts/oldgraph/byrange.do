* by() of the old graph types: missing values of the by variable (sorted last) end the groups,
* and the whole graph then draws only the observations before them: its scale, its total group
* and its weights.
set obs 8
generate x = _n
generate y = 10 * _n
generate g = cond(_n <= 3, 1, cond(_n <= 6, 2, .))
graph7 y x, by(g) total
assert r(xmin) == 1 & r(xmax) == 6 & r(ymax) == 60
graph7 x, histogram by(g) total freq
assert r(xmin) == 1 & r(xmax) == 6
graph7 x y [fweight = x], oneway by(g) total
assert r(xmin) == 1 & r(xmax) == 60
graph7 x y, bar by(g) total
assert r(ymax) == 210
* without the missing values every observation counts
replace g = 3 if g == .
graph7 y x, by(g) total
assert r(xmax) == 8
graph7 x, histogram by(g) total freq
assert r(xmax) == 8
