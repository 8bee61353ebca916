* texts compare as their values, whatever bytes follow their end in a
* cell: the observations set obs adds after keep in or drop in hold "" in
* cells that held the dropped observations' texts, and each command that
* compares texts takes them as one value
set obs 5
generate str5 s = "abcd" + string(_n)
keep in 5
set obs 4
by s, sort: generate long N = _N
assert N == cond(s == "", 3, 1)
list, sepby(s)
list in 1/3, constant(s)
tabulate s, missing
encode s, generate(e)
assert e == cond(s == "", ., 1)
preserve
bysort s: keep if _n == 1
assert _N == 2
restore
* drop in leaves the rows of the dropped observations after the last one
drop _all
set obs 8
generate str3 s = "t" + string(_n)
generate id = _n
drop in 2/7
set obs 6
replace id = _n + 10 if id == .
bysort s (id): generate long n = _n
assert n == cond(s == "", id - 10 - 2, 1)
list, sepby(s) noobs
* texts read in over longer ones: input fills the rows of observations
* dropped before, a Vuro view stores a shorter text over a longer one
drop _all
set obs 3
generate str6 s = "longer"
keep in 1
input
""
"ab"
"ab"
end
vuro: kv_sstore(1, "s", "ab")
sort s
by s: generate long N = _N
assert N == cond(s == "", 1, 3)
list, sepby(s)
