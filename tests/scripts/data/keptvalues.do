* Values stay what they were while the rows and columns move under them.
* Many new variables made by one command take columns of their own past the rows' room; a drop
* of most of those the rows hold then leaves the rows far apart, and packing them after the
* drop takes the columns into rows closer together: each row must move before the one above it
* lands on it.
set obs 20000
gen double x1 = _n
gen long id = _n
forvalues i = 1/25 {
  gen double z`i' = id + `i'
}
drop z1-z24
count if x1 != id
assert x1 == id & z25 == id + 25
* the same with keep, and with x1 a float
keep x1 id z25
assert x1 == id & z25 == id + 25
drop _all
set obs 20000
gen float x1 = _n
gen long id = _n
forvalues i = 1/25 {
  gen double z`i' = id + `i'
}
keep x1 id z25
assert x1 == id & z25 == id + 25
save kv, replace
use kv, clear
assert x1 == id & z25 == id + 25
* Thirteen variables of mixed types kept through preserve and restore, two more made, ten kept
* and one more made after them.
drop _all
set obs 20000
gen long id = _n
gen byte b1 = mod(id,100)
gen int i1 = mod(id,30000)
gen long l1 = id*3
gen float f1 = id/2
gen double d1 = id*1.5
gen str8 s1 = string(id)
gen byte b2 = mod(id,7)
gen int i2 = mod(id,1000)
gen long l2 = id+7
gen float f2 = id
gen double d2 = -id
gen str8 s2 = "a" + string(id)
preserve
restore
gen double n1 = id*2
gen long n2 = id*5
keep id b1 i1 l1 f1 d1 s1 i2 n1 n2
gen str8 t = "x"
count if i1 != mod(id,30000)
assert b1 == mod(id,100) & i1 == mod(id,30000) & l1 == id*3 & f1 == float(id/2) & d1 == id*1.5
assert s1 == string(id) & i2 == mod(id,1000) & n1 == id*2 & n2 == id*5 & t == "x"
