* tabulate, one-way: frequencies, plot, ordering, missing values, weights, new variables.
set obs 10
generate g = mod(_n, 4)
replace g = . in 9
replace g = .a in 10
tabulate g
assert r(N) == 8 & r(r) == 4 & _result(1) == 8 & _result(2) == 4
* missing values form their own categories after the numbers
tabulate g, missing
assert r(N) == 10 & r(r) == 6
* descending frequency, ties in ascending value
tabulate g, sort
tabulate g, plot
* no observation: a note, empty results, return code 0
tabulate g if g > 10
assert r(N) == 0 & r(r) == 0
* without the table the results, matrices and variables are still made
tabulate g, nofreq matcell(F) matrow(V) generate(d) cgen(k)
matrix list F
matrix list V
assert d1 == (g == 0) if g < .
assert d4 == . & k == . in 9
assert k == g + 1 if g < .
display "`: variable label d1'"
display "`: variable label d3'"
* aweights: frequencies scaled to the observations used; iweights refuse negative weights
generate w = cond(g == 1, 3, 1)
tabulate g [aweight=w]
assert r(N) == 8
tabulate g [iweight=w]
replace w = -1 in 1
capture noisily tabulate g [iweight=w]
assert _rc == 402
replace w = 1.5 in 1
capture noisily tabulate g [fweight=w]
assert _rc == 401
* subpop: a category whose observations all have 0 is shown with frequency 0
generate s = g != 2
tabulate g, subpop(s)
* string values: the empty string is missing unless missing is given
generate str4 t = cond(g == 0, "", cond(g == 1, "one", "many"))
tabulate t
tabulate t, missing
capture noisily tabulate t, matrow(M)
assert _rc == 198
* bars are scaled when the largest frequency passes 65 - h
set obs 150
replace g = 1 in 11/150
tabulate g, plot
* bad names, too many values, too many variables, by
capture noisily tabulate g, generate(1bad)
assert _rc == 198
capture noisily by s, sort: tabulate g, generate(e)
assert _rc == 190
* A new variable that cannot be made takes those made before it away: an indicator left
* behind would be labelled with its category and hold none of it.
generate byte z3 = 7
foreach c in "generate(z)" "generate(y) cgen(y2)" {
	local k = c(k)
	capture noisily tabulate g, nofreq `c'
	assert _rc == 110
	assert c(k) == `k'
}
capture confirm variable z1
assert _rc == 111
assert z3 == 7
drop z3
generate u = _n * 1.5
set obs 12001
replace u = _n
capture noisily tabulate u
assert _rc == 134
capture noisily tabulate g s t
assert _rc == 103
