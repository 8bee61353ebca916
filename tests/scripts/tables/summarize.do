* summarize: the table, weights, results and bad input.
set obs 2
generate x = _n
generate w = _n + 1
* fweights 2 and 3 on 1 and 2: N 5, mean 1.6, Var .3; the other kinds make the wide row
summarize x [fweight=w]
assert r(N) == 5 & r(sum_w) == 5 & r(mean) == 1.6 & reldif(r(Var), .3) < 1e-15 & r(sum) == 8
assert _result(1) == 5 & _result(3) == 1.6 & _result(18) == 8
summarize x [aweight=w]
assert r(N) == 2 & r(sum_w) == 5 & reldif(r(Var), 2*.24) < 1e-15
summarize x [iweight=w]
assert r(N) == 2 & reldif(r(Var), .3) < 1e-15
summarize x [weight=w]
* an all-missing variable: N only; no mean, Var, sd, min or max
generate m = .
summarize m
assert r(N) == 0 & r(sum_w) == 0 & r(sum) == 0
display r(mean) r(Var) r(sd) r(min) r(max)
* one observation: no variance
summarize x in 1
assert r(N) == 1 & r(mean) == 1 & r(Var) == . & r(sd) == . & r(min) == 1 & r(max) == 1
* meanonly prints nothing and posts no Var or sd
summarize x, meanonly
display r(N) " " r(mean) " " r(min) " " r(max) " " r(Var) " " r(sd)
* quietly prints nothing and posts everything
quietly summarize x
assert r(Var) == .5
* iweights may be negative; summing to 1 leaves Var missing
replace w = cond(_n == 1, 2, -1)
summarize x [iweight=w]
assert r(sum_w) == 1 & r(Var) == .
* bad weights: negative aweights, a non-integer fweight (also where the value is missing)
capture noisily summarize x [aweight=w]
assert _rc == 402
replace w = 1.5 in 2
replace x = . in 2
capture noisily summarize x [fweight=w]
assert _rc == 401
capture noisily summarize x, detail meanonly
assert _rc == 198
* zero and missing weights drop the observation
replace x = 2 in 2
replace w = 0 in 1
replace w = . in 2
summarize x [aweight=w]
assert r(N) == 0
* dividers: every five variables by default, separator(2), separator(0)
generate a = 1
generate b = 2
generate c = 3
generate d = 4
generate e = 5
generate f = 6
summarize a b c d e f
summarize a b c d e, separator(2)
summarize a b c, separator(0)
* zero variance; the last variable's results
summarize a b
assert r(mean) == 2 & r(sd) == 0
* values near 1e300: the variance lies beyond the doubles and is missing, the standard
* deviation (from deviations scaled before they are squared) is not; nothing infinite is
* shown or posted
generate double big = cond(_n == 1, 1e300, -1e300)
summarize big
assert r(Var) == . & reldif(r(sd), sqrt(2)*1e300) < 1e-15 & r(mean) == 0
replace big = 8e307
summarize big
assert r(mean) == . & r(sum) == .
* the format option carries the variable's own format
replace a = 1/3
format a %9.2f
summarize a, format
* string variables have no observations
generate str5 s = "abc"
summarize s
assert r(N) == 0
* by groups
replace a = _n
by c, sort: summarize a
