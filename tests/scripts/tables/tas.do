* Summary tables (tabulate, summarize()) and oneway with its analysis of variance.
set obs 6
generate y = _n
generate g = cond(_n <= 3, 1, 2)
* oneway: no table by default, the analysis of variance
oneway y g
assert r(N) == 6 & r(mss) == 13.5 & r(rss) == 4 & r(F) == 13.5 & r(df_m) == 1 & r(df_r) == 4
assert _result(2) == 13.5 & _result(6) == 13.5
oneway y g, tabulate
oneway y g, obs
* one group only: no F, no Bartlett test
oneway y g if g == 1
assert r(F) == . & r(chi2bart) == 0 & r(df_bart) == 0
* noanova with comparisons: all eight results still set
oneway y g, noanova bonferroni
assert r(N) == 6 & r(F) == 13.5
* summary tables: the choice of statistics
tabulate g, summarize(y)
tabulate g, summarize(y) means
tabulate g, summarize(y) nomeans
tabulate g, summarize(y) nomeans nostandard nofreq
* weights: an aweight shows the Obs. column; frequency weights divide by the weight total less 1
generate w = cond(_n == 1, 3, 1)
tabulate g [aweight=w], summarize(y)
tabulate g [fweight=w], summarize(y)
replace w = -1 in 2
capture noisily tabulate g [fweight=w], summarize(y)
assert _rc == 402
replace w = 1.5 in 2
capture noisily tabulate g [fweight=w], summarize(y)
assert _rc == 401
* one observation in a group (unweighted): sd 0
tabulate g if _n != 2 & _n != 3, summarize(y)
* two-way: an empty combination shows . and 0
generate h = cond(_n == 1, 1, 2)
tabulate g h, summarize(y)
tabulate g h, summarize(y) means obs
capture noisily tabulate g h, summarize(y) anova
assert _rc == 198
* missing groups: . and .a are groups of their own with missing
replace g = . in 5
replace g = .a in 6
tabulate g, summarize(y)
tabulate g, summarize(y) missing
* a group of one observation and one of zero variance: Bartlett leaves them out
set obs 9
replace y = 5 in 7/9
replace g = 3 in 7/9
replace g = 4 in 1
oneway y g
* more than 375 combinations
set obs 400
replace g = _n
replace y = 1
capture noisily tabulate g, summarize(y)
assert _rc == 134
* comparisons in panels: nine groups make two panels
replace g = mod(_n, 9)
replace y = g + mod(_n, 5)
oneway y g, noanova scheffe
oneway y g, noanova sidak wrap
capture noisily oneway y
assert _rc == 102
capture noisily tabulate g, summarize(nosuch)
assert _rc == 111
* cell variances by deviations from each cell's mean: a large mean costs no digits
replace g = mod(_n, 2)
generate double big = 1e9 + mod(_n, 3)
tabulate g in 1/9, summarize(big) means standard
oneway big g in 1/9
assert reldif(r(rss), 5.55) < 1e-14 & reldif(r(mss), .45) < 1e-14 & reldif(r(mss) + r(rss), 6) < 1e-15
