* tabdisp: one-, two- and three-way tables of existing cells, totals, widths and options.
set obs 7
generate a = cond(_n <= 3, 1, cond(_n <= 6, 2, .))
generate b = mod(_n, 2)
generate x = _n * 1.5
generate z = _n * 100
tabdisp a, cellvar(x)
* totals: the marker shown as Total, preceded by an empty stub line in a one-line row
tabdisp a, cellvar(x z) totals
tabdisp a b, cellvar(x)
* missing shows empty cells as .; two cell variables make two lines a row
tabdisp a b, cellvar(x z) missing
tabdisp a b, cellvar(x) center
* with dotz the marker is .z and . sorts before .a
replace a = .a in 6
tabdisp a, cellvar(x)
tabdisp a, cellvar(x) dotz
* three-way
generate c = cond(_n <= 4, 10, 20)
tabdisp a b c, cellvar(x)
* by variables: every combination, concise leaves out empty rows
tabdisp a b, cellvar(x) by(c) concise
* a string stub: the empty string is the marker; left-aligned text
generate str8 s = cond(_n == 1, "", cond(_n < 4, "alpha", "a longer one"))
tabdisp s, cellvar(x) left totals
* formats: a format() for the cells, a stub format narrowed to the stub width
format x %12.4f
tabdisp a, cellvar(x) format(%6.2f)
tabdisp a, cellvar(x) stubwidth(5) cellwidth(8) csepwidth(3)
* a line too narrow for one supercolumn group moves it to by()
set linesize 40
tabdisp a b c, cellvar(x z) cellwidth(17)
set linesize 80
* errors
capture noisily tabdisp a, cellvar(x) stubwidth(3)
assert _rc == 198
capture noisily tabdisp a
assert _rc == 100
capture noisily tabdisp a b c x, cellvar(z)
assert _rc == 103
capture noisily tabdisp a, cellvar(x) format(%q)
assert _rc == 120
capture noisily tabdisp a if a > 100 & a < ., cellvar(x)
assert _rc == 2000
