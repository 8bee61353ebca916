* the by prefix over 100,000 groups of one or two observations: each
* byable built-in, a program called once a group, and the values they
* leave against the same work done without by (the checks after each
* command of the checking build run once for the whole run of the groups)
set obs 200000
generate long id = _n
generate long g = ceil(_n / 2)
generate double x = mod(_n * 7919, 1000) / 8
sort g id
by g: assert _N == 2
by g: generate long n = _n
by g: generate double s = sum(x)
by g: replace s = s[_N]
assert s == x + x[_n + 1] if n == 1
assert s == x + x[_n - 1] if n == 2
quietly by g: count if x > 100
by g: drop if n == 2 & mod(g, 4) == 0
count if n == 2 & x <= 50
local gone = r(N)
by g: keep if _n == 1 | x > 50
assert _N == 175000 - `gone'
by g: generate long N = _N
assert N == cond(g == g[_n - 1] | g == g[_n + 1], 2, 1)
* a program called once a group sees its own group
program define groupsum, byable(recall)
    syntax [if]
    marksample touse
    quietly summarize x if `touse'
    quietly replace s = r(sum) if `touse'
end
keep in 1/3000
quietly by g: groupsum
assert s == cond(N == 2, x + cond(n == 1, x[_n + 1], x[_n - 1]), x)
