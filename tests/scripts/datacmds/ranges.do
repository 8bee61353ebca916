* Commands working on the observations their line names: each takes the in range,
* the if clause and, under by, its group, and nothing beyond them.
* data: 12 observations, group 1 holds 1..5, group 2 holds 6..12
set obs 12
generate x = _n
generate g = 1 + (_n > 5)
generate str1 s = cond(mod(_n, 3) == 0, "c", cond(mod(_n, 3) == 1, "a", "b"))
sort g x
* list: numbered from 1 in each group under by (absolute: the dataset's numbers)
by g: list x s if x != 4
by g: list x, absolute noheader
list x g in 3/5, constant(g)
list x if g == 2 in 9/12, sum
* clist: the range and the if, numbered and as blocks
clist x s in 4/6
by g: clist x if x > 3
* count: per group under by
by g: count if x > 2
* generate and replace: cells outside the range stay missing or unchanged
generate y = 10 * x in 3/7
assert y == 10 * x if inrange(x, 3, 7)
assert missing(y) if !inrange(x, 3, 7)
generate str2 t = s + s if x > 9
assert t == s + s if x > 9
assert t == "" if x <= 9
replace y = -x in 6/8
assert y == -x if inrange(x, 6, 8)
assert y == 10 * x if inrange(x, 3, 5)
by g: generate n = _N if x != 3
assert n == 5 if g == 1 & x != 3
assert n == 7 if g == 2
assert missing(n) if x == 3
by g: replace n = _n if x > 4
assert n == 5 if x == 5
assert n == x - 5 if g == 2
* encode and decode: codes only in the range, missing or empty elsewhere
encode s in 2/6, generate(e)
assert e == 1 + (s == "b") + 2 * (s == "c") if inrange(x, 2, 6)
assert missing(e) if !inrange(x, 2, 6)
decode e if x > 3, generate(d)
assert d == s if inrange(x, 4, 6)
assert d == "" if !inrange(x, 4, 6)
* inspect: the counts of the range only
inspect x in 2/6
assert r(N) == 5 & r(N_unique) == 5
inspect x if g == 2 in 4/8
assert r(N) == 3
* expand: copies of the range's observations only, added at the end
expand 2 in 11/12
assert _N == 14
assert x[13] == 11 & x[14] == 12
* the observation column is as wide as the range's last number needs
drop _all
set obs 1200
generate x = _n
list x in 998/1001
list x in 1/2
clist x in 999/1000
clist x in 1/2
