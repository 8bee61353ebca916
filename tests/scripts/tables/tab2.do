* tabulate, two-way: cell items, key, panels, statistics, exact tests, matrices.
set obs 4
generate r = cond(_n <= 2, 1, 2)
generate c = cond(mod(_n, 2) == 1, 1, 2)
generate w = 10 in 1
replace w = 20 in 2
replace w = 30 in 3
replace w = 40 in 4
* the table 10 20 / 30 40
tabulate r c [fweight=w], chi2 lrchi2 V gamma taub
assert r(N) == 100 & r(r) == 2 & r(c) == 2
assert abs(r(chi2) - .79365079) < 1e-7 & abs(r(CramersV) + .0890871) < 1e-7 & abs(r(gamma) + .2) < 1e-15
assert _result(4) == r(chi2) & _result(9) == r(CramersV) & _result(10) == r(gamma)
* every cell item, with the key
tabulate r c [fweight=w], row column cell expected cchi2 clrchi2
tabulate r c [fweight=w], row nokey
* statistics only; nothing at all
tabulate r c [fweight=w], nofreq chi2
tabulate r c [fweight=w], nofreq
* Fisher's exact test of 1 9 / 11 3
replace w = 1 in 1
replace w = 9 in 2
replace w = 11 in 3
replace w = 3 in 4
tabulate r c [fweight=w], exact
assert abs(r(p_exact) - .0027594562) < 1e-10 & abs(r(p1_exact) - .0013797281) < 1e-10
assert _result(8) == r(p_exact) & _result(14) == r(p1_exact)
* matrices
tabulate r c [fweight=w], matcell(F) matrow(R) matcol(C)
matrix list F
matrix list R
matrix list C
* aweights: no statistics; counts scaled to the observations used
tabulate r c [aweight=w]
capture noisily tabulate r c [aweight=w], chi2
assert _rc == 198
* a 3 x 3 table; subpop leaving an empty row: the statistics use the 2 x 3 table
set obs 12
replace r = mod(_n, 3) in 5/12
replace c = mod(_n, 5) in 5/12
replace w = 1 in 5/12
generate s = r != 0
tabulate r c [fweight=w] in 5/12, subpop(s) chi2 exact
assert r(r) == 3 & r(c) == 5
tabulate r c in 5/12, exact gamma taub
* 15 columns at line size 80: panels of five, each with its own Total column
set obs 30
replace r = mod(_n, 2)
replace c = mod(_n, 15)
tabulate r c
* line size 40: room for one column a panel
set linesize 40
tabulate r c in 1/6
set linesize 80
* an empty table, too many column values, Fisher's test on more than 80 rows
tabulate r c if r > 5
assert r(N) == 0 & r(r) == 0 & r(c) == 0
replace c = _n
set obs 81
replace c = _n
replace r = mod(_n, 2)
capture noisily tabulate r c
assert _rc == 134
replace c = mod(_n, 2)
replace r = _n
capture noisily tabulate r c, exact
assert _rc == 149
capture noisily tabulate r c, exact(1001)
assert _rc == 198
