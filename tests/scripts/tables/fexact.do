* Fisher's exact test of tables larger than 2 x 2: the stage log, nolog,
* transposed tables, exact(#), and the failures that print no p-value.
drop _all
input r c n
1 1 3
1 2 1
1 3 0
2 1 1
2 2 4
2 3 2
3 1 0
3 2 2
3 3 5
end
* the log above the table, the p-value line after it, no one-sided line
tabulate r c [fweight=n], exact
assert reldif(r(p_exact), .04655034507975685) < 1e-13
assert _result(8) == r(p_exact)
local p = r(p_exact)
* the transposed table gives the same p; nolog drops every stage line;
* exact(#) sizes the workspace
tabulate c r [fweight=n], exact(3) nolog
assert reldif(r(p_exact), `p') < 1e-13
capture noisily tabulate r c [fweight=n], nolog
assert _rc == 198
* six rows and two columns run as two rows and six columns
drop _all
input r c n
1 1 2
1 2 0
2 1 1
2 2 3
3 1 4
3 2 1
4 1 0
4 2 2
5 1 3
5 2 3
6 1 1
6 2 0
end
tabulate r c [fweight=n], exact
assert reldif(r(p_exact), .2024291497975708) < 1e-13
local p = r(p_exact)
quietly tabulate c r [fweight=n], exact
assert reldif(r(p_exact), `p') < 1e-13
* every table of the all-ones 3 x 3 is as probable as the observed one: p = 1
drop _all
set obs 9
generate r = ceil(_n / 3)
generate c = mod(_n, 3)
tabulate r c, exact nolog
assert reldif(r(p_exact), 1) < 1e-13
* ten columns: the stage label is one character longer
drop _all
set obs 20
generate r = _n > 10
generate c = mod(_n, 10)
tabulate r c, exact nofreq
* ten rows with a largest row total of 100: the key of the row totals
* overflows
drop _all
set obs 10
generate r = _n
generate c = _n
generate n = cond(_n == 10, 100, 1)
capture noisily tabulate r c [fweight=n], exact nofreq
assert _rc == 1400
* a 2 x 2 table still gets the enumeration and its one-sided line
drop _all
set obs 4
generate r = _n > 2
generate c = mod(_n, 2)
generate n = _n
tabulate r c [fweight=n], exact nofreq
