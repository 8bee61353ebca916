* anova: the table, e() and replays; crossed, nested and continuous terms; error terms;
* weights; repeated measures; test, predict and the symbolic report after anova; refusals.
* Data W: one factor of three levels.
drop _all
input g y
1 2
1 4
2 6
2 8
3 7
3 9
end
regress y g
capture noisily anova
assert _rc == 301
assert "`e(cmd)'" == "regress" & e(N) == 6
anova y g
assert e(N) == 6 & e(df_m) == 2 & e(df_r) == 3 & e(mss) == 28 & e(rss) == 6 & e(F) == 7
assert reldif(e(ss_1), 28) < 1e-14 & e(df_1) == 2 & reldif(e(F_1), 7) < 1e-14
assert "`e(term_1)'" == "g" & "`e(sstype)'" == "partial" & "`e(cmd)'" == "anova"
assert "`e(model)'" == "ols" & "`e(predict)'" == "regres_p" & "`e(varnames)'" == "g"
assert "`e(properties)'" == "b_nonames V_nonames" & "`e(cmdline)'" == "anova y g"
matrix b = e(b)
assert b[1,1] == 8 & b[1,2] == -5 & b[1,3] == -1 & b[1,4] == 0
assert "`: colnames b'" == "c1 c2 c3 c4"
* the replays: the regression table; the other kind of sums of squares leaves e() alone
anova, regress
anova, sequential
assert "`e(sstype)'" == "partial"
test g
assert reldif(r(ss), 28) < 1e-14 & r(df) == 2 & reldif(r(F), 7) < 1e-14 & r(df_r) == 3 & r(rss) == 6
test, symbolic
predict p
assert p == cond(g == 1, 3, cond(g == 2, 7, 8))
predict r, residuals
assert reldif(r, y - p) < 1e-14
* Data B: two crossed factors; an unbalanced version against independent Type I and III sums
drop _all
input a b y
1 1 5
1 2 7
1 2 9
2 1 4
2 1 6
2 2 10
2 2 12
1 1 3
end
anova y a b a*b
assert reldif(e(ss_1), 8) < 1e-13 & reldif(e(ss_2), 50) < 1e-13 & reldif(e(ss_3), 2) < 1e-13
assert e(rss) == 8 & e(df_r) == 4
test a / a*b
assert reldif(r(F), 4) < 1e-13 & r(df_r) == 1
test b*a
assert reldif(r(ss), 2) < 1e-13
capture noisily test a*b*a
assert _rc == 147
test a, symbolic
* coefficients named by term and level, in any order of the term's variables
assert _b[b[1]*a[2]] == _b[a[2]*b[1]] & reldif(_b[_cons], 11) < 1e-14 & reldif(_b[a[1]], -3) < 1e-14
assert reldif(_se[a[1]], sqrt(2)) < 1e-14
capture noisily display _b[a[1]*_cons]
assert _rc == 111
capture noisily display _b[a[3]]
assert _rc == 111
test _b[a[1]] = _b[b[1]]
assert reldif(r(F), 4.5) < 1e-13
capture noisily test a / b, symbolic
assert _rc == 198
predict p
assert p == cond(a == 1, cond(b == 1, 4, 8), cond(b == 1, 5, 11))
replace a = 3 in 1
predict q
assert q == . in 1
assert q == p in 2/8
replace a = 1 in 1
* the nested model: a tested against b|a, b|a against the residual
anova y a / b|a /
assert "`e(errorterm_1)'" == "b|a" & e(dfdenom_1) == 2 & reldif(e(ssdenom_1), 52) < 1e-13
assert reldif(e(F_1), 8 / 26) < 1e-13 & reldif(e(F_2), 13) < 1e-13
anova y a / b|a
assert e(F_2) == .
drop p q
input
1 2 4
2 1 8
2 1 1
end
anova y a b a*b
assert reldif(e(ss_1), 16.32017543859649) < 1e-12 & reldif(e(ss_2), 50.21491228070175) < 1e-12
assert reldif(e(ss_3), 8.109649122807017) < 1e-12 & reldif(e(rss), 43.416666666666664) < 1e-12
anova y a b a*b, sequential
assert reldif(e(ss_1), 4.148484848484848) < 1e-12 & reldif(e(ss_2), 52.50701754385965) < 1e-12
assert reldif(e(ss_3), 8.109649122807017) < 1e-12
assert reldif(e(ss_1) + e(ss_2) + e(ss_3), e(mss)) < 1e-13
* ANCOVA: a factor and a covariate give the residual of the regression on dummies
generate x = _n * _n / 7
generate a2 = a == 2
regress y a2 x
scalar rssreg = e(rss)
anova y a x, continuous(x)
assert reldif(e(rss), rssreg) < 1e-12
anova y a x, category(a) regress
* weights
generate w = mod(_n, 3) + 1
anova y a [aweight = w]
anova y a [fweight = w]
assert e(N) == 23
scalar rssfw = e(rss)
expand w
anova y a
assert e(N) == 23 & reldif(e(rss), rssfw) < 1e-13
* Data E: two unbalanced factors, main effects only. Before version 6 the error term of a test
* is the option error() in place of the slash: either way F = (SSa / 2) / (SSb / 3) on 3
* denominator degrees of freedom, from the partial sums of an independent least-squares fit
* (SSa = 55.891382868937, SSb = 109.47471620227, F = .765812209537995). error() with symbolic,
* without tested terms or without terms of its own is refused, and from version 6 it is no
* option.
drop _all
input a b y
1 1 12
1 2 15
1 3 11
1 4 18
2 1 14
2 2 19
2 3 13
2 4 22
3 1 9
3 2 17
3 3 12
3 4 16
1 1 10
2 3 20
end
anova y a b
test a / b
scalar Fslash = r(F)
version 5: test a, error(b)
assert reldif(r(F), .765812209537995) < 1e-12 & r(df) == 2 & r(df_r) == 3 & reldif(r(F), Fslash) < 1e-14
assert reldif(r(ss), 55.891382868937) < 1e-12 & reldif(r(rss), 109.47471620227) < 1e-12
foreach c in "test a, error(b) symbolic" "test, error(b)" "test a, error()" "test a / b" "test a / b, error(b)" {
	capture noisily version 5: `c'
	if _rc != 198 error 9
}
* nothing follows the terms tested: an if is not dropped
foreach c in "test a if b > 1" "test a / b if b > 1" {
	capture noisily `c'
	if _rc != 198 error 9
}
capture noisily test a, error(b)
if _rc != 198 error 9
* anovadef takes no variable list, if or in
foreach c in "in 1/2" "if a > 1" "a" {
	capture noisily anovadef `c'
	if _rc != 101 error 9
}
anovadef
assert "`r(tid1)'" == "1" & "`r(tid2)'" == "(a==1)" & "`r(tid5)'" == "(b==1)"
* regress alone redisplays the anova fit as anova, regress does; beta is refused after anova
regress
regress, noheader
assert "`e(cmd)'" == "anova" & e(N) == 14
capture noisily regress, beta
if _rc != 198 error 9
* a 4 x 3 repeated-measures set: subjects s, within factor t
drop _all
input s t y
1 1 10
1 2 12
1 3 15
2 1 8
2 2 11
2 3 11
3 1 9
3 2 14
3 3 18
4 1 7
4 2 8
4 3 12
end
anova y s t, repeated(t)
assert reldif(e(gg1), .8071059079771304) < 1e-12 & reldif(e(hf1), 1.608055009823183) < 1e-12
assert e(box1) == .5 & e(N_bse) == 4 & e(df_bse) == 3 & "`e(repvars)'" == "t" & "`e(repvar1)'" == "t"
matrix S = e(Srep)
assert reldif(S[3,3], 10) < 1e-14 & reldif(S[1,2], 2.5) < 1e-14
generate g = cond(s <= 2, 1, 2)
anova y g / s|g t g*t, repeated(t)
assert reldif(e(gg1), .8450479233226839) < 1e-12 & reldif(e(hf1), 7.68041237113403) < 1e-12
anova, sequential
generate w = 2
capture noisily anova y s t [aweight = w], repeated(t)
assert _rc == 406
replace w = 3 in 2
capture noisily anova y s t [fweight = w], repeated(t)
assert _rc == 407
replace t = 1 in 2
capture noisily anova y s t, repeated(t)
assert _rc == 422
* the refusals of the model language
capture noisily anova y s*s
assert _rc == 140
capture noisily anova y s*t t*s
assert _rc == 141
capture noisily anova y / s
assert _rc == 198
capture noisily anova y s t, continuous(s) category(s)
assert _rc == 144
capture noisily anova y s t, continuous(y)
assert _rc == 142
capture noisily anova y s t g, continuous(s) category(t)
assert _rc == 143
capture noisily anova y s, bse(s)
assert _rc == 198
generate v1 = 1
generate v2 = 1
generate v3 = 1
generate v4 = 1
generate v5 = 1
generate v6 = 1
generate v7 = 1
generate v8 = 1
capture noisily anova y s*v1*v2*v3*v4*v5*v6*v7*v8
assert _rc == 145
anova y s*v1*v2*v3*v4*v5*v6*v7
capture noisily anova y s if s > 9
assert _rc == 2000
capture noisily anova y s in 1
assert _rc == 2001
set matsize 10
capture noisily anova y s t s*t
assert _rc == 146
