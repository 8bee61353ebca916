* manova: the table, e() and replays; weights, noconstant and detail; crossed, nested and
* continuous terms with error terms; manovatest's term and matrix forms with transformations;
* anovadef; the parser's refusals and the failures that must keep or clear e().
* Data M: one factor of three levels, two responses.
drop _all
input a y1 y2 w
1 4 1.5 1
1 6 3 1
1 3 2 1
1 5 2 1
2 4 4 1
2 6 2.5 1
2 8 2 2
2 5 2.5 2
3 9 5 2
3 6 4 2
3 8 4 2
3 10 5 2
end
manova y1 y2 = a
assert e(N) == 12 & e(df_m) == 2 & e(df_r) == 9 & e(k_eq) == 2 & e(df_1) == 2
assert "`e(term_1)'" == "a" & "`e(cmd)'" == "manova" & "`e(predict)'" == "manova_p"
assert "`e(properties)'" == "b_nonames V_nonames" & "`e(depvars)'" == "y1 y2" & "`e(indepvars)'" == "a"
assert "`e(cmdline)'" == "manova y1 y2 = a" & "`e(estat_cmd)'" == "manova_estat"
matrix E = e(E)
assert reldif(E[1,1], 22.5) < 1e-14 & reldif(E[1,2], .5) < 1e-14 & reldif(E[2,2], 4.4375) < 1e-14
matrix b = e(b)
matrix c = (8.25, -3.75, -2.5, 0, 4.5, -2.375, -1.75, 0)
assert mreldif(b, c) < 1e-14
assert "`: colfullnames b'" == "y1:c1 y1:c2 y1:c3 y1:c4 y2:c1 y2:c2 y2:c3 y2:c4"
matrix V = e(V)
matrix X = e(xpxinv)
assert reldif(V[1,1], .625) < 1e-14 & reldif(X[2,2], .5) < 1e-14 & rowsof(V) == 8 & X[4,4] == 0
matrix S = e(stat_1)
assert reldif(S[1,1], 0.20532) < 1e-4 & S[1,3] == 4 & S[1,4] == 16 & S[1,6] == 1 & S[4,6] == 0
* the replay prints the same table from the saved state
manova
manova, nomanova
* a table of refits: each a change the statistics must show
manova y1 y2 = a, noconstant
assert e(df_m) == 3 & e(df_r) == 9
manova y1 y2 = a [aweight=w]
assert e(N) == 12
manova y1 y2 = a [fweight=w]
assert e(N) == 18 & e(df_r) == 15 & "`e(wtype)'" == "fweight" & "`e(wexp)'" == "= w"
* the level report: own values kept, others ranked; nooutput prints nothing
manova y1 y2 = a, detail nomanova
replace a = a * 10
manova y1 y2 = a, detail nomanova
replace a = a / 10
manova y1 y2 = a, nooutput detail
* the report closes with a rule, alone when no variable is categorical; on a replay too
manova y1 y2 = w, continuous(w) detail nomanova
manova y1 y2 = a, detail nomanova
manova, detail nomanova
* responses in small units are not collinear
gen double s1 = y1 / 1e6
gen double s2 = y2 / 1e6
quietly manova s1 s2 = a
matrix S2 = e(stat_1)
assert mreldif(S, S2) < 1e-9
* anovadef: the names of the design columns, the alternative form, the printed order
quietly manova y1 y2 = a
anovadef
assert "`r(tid1)'" == "1" & "`r(tid2)'" == "(a==1)" & "`r(tid4)'" == "(a==3)"
anovadef, alt
assert "`r(tn2)'" == "a" & "`r(tl2)'" == "1" & "`r(tn1)'" == "1" & "`r(tl1)'" == "c"
anovadef, showorder
capture noisily anovadef, alt showorder
assert _rc == 198
set dp comma
anovadef
assert "`r(tid2)'" == "(a==1)"
set dp period
* manovatest with a test matrix: one row, then two equal rows (the second dropped)
matrix C = (0,1,-1,0)
manovatest, test(C)
assert r(df) == 1 & r(df_r) == 9
matrix S = r(stat)
* the root is 2 d'E^-1 d for the difference d of the first two group means
assert reldif(S[1,1], 1/(1 + 2*14.94140625/99.59375)) < 1e-13 & S[1,3] == 2 & S[1,4] == 8
matrix C = (0,1,-1,0 \ 0,1,-1,0)
manovatest, test(C)
assert r(df) == 1
manovatest, showorder
* a transformation to y1 - y2 gives the univariate test of that difference
matrix T = (1,-1)
manovatest a, ytransform(T)
matrix RE = r(E)
matrix RS = r(stat)
assert reldif(RE[1,1], 25.9375) < 1e-14 & "`: rownames RE'" == "y1"
gen d = y1 - y2
quietly anova d a
local F = e(F)
assert reldif(RS[1,2], `F') < 1e-12 & reldif(RS[1,1], 1/(1 + e(mss)/e(rss))) < 1e-12
quietly manova y1 y2 = a
matrix T = (1,-1 \ .5,.5)
manovatest a, ytransform(T)
* refusals of manovatest
foreach c in "198 a == b" "111 zz" "198 / a" "111 , test(nosuch)" "198 , showorder alt" "198 " {
    local rc = word("`c'", 1)
    local line = substr("`c'", 5, 80)
    capture noisily manovatest `line'
    assert _rc == `rc'
}
matrix C = (0,1,-1)
capture noisily manovatest, test(C)
assert _rc == 503
matrix C = (0,1,.,0)
capture noisily manovatest, test(C)
assert _rc == 504
matrix T = (1,-1,1)
capture noisily manovatest a, ytransform(T)
assert _rc == 503
* Data U: two crossed factors, unbalanced, with a covariate
drop _all
input a b y1 y2 x
1 1 4 1.5 2
1 1 6 3 3
1 2 3 2 1
1 2 5 2 5
2 1 4 4 2
2 1 6 2.5 7
2 2 8 2 3
2 2 5 2.5 1
3 1 9 5 4
3 1 6 4 2
3 2 8 4 6
3 2 10 5 3
3 2 7 3 3
end
* terms keep their typed order in the table; the columns follow the term numbers
manova y1 y2 = a*b a b
assert "`e(term_1)'" == "a*b" & "`e(term_2)'" == "a" & "`e(term_3)'" == "b"
assert e(df_1) == 2 & e(df_2) == 2 & e(df_3) == 1 & e(df_m) == 5
anovadef, showorder
manovatest b*a
assert r(df) == 2
manova y1 y2 = a b x a*x, continuous(x)
anovadef, alt
assert "`r(tn8)'" == "a x" & "`r(tl8)'" == "1 c"
* Data U as a nested design: a tested against b|a, b|a against the residual
manova y1 y2 = a / b|a /
assert "`e(errorterm_1)'" == "b|a" & e(df_1) == 2 & e(df_2) == 3
matrix S = e(stat_1)
manovatest a / b|a
assert r(df) == 2 & r(df_r) == 3
matrix R = r(stat)
assert mreldif(S, R) < 1e-13
* without the last slash b|a is only an error term
manova y1 y2 = a / b|a
capture confirm matrix e(stat_2)
assert _rc != 0
* the parser's refusals
foreach c in "198 y1 y2 a" "198 y1 y2 = / a" "198 = a" "141 y1 y2 = a b*a a*b" "140 y1 y2 = a*a"    ///
    "145 y1 y2 = a*b*x*y1*y2*a*b*x*y1" "142 y1 y2 = a b, continuous(y1)" "111 y1 y2 = a b, continuous(zz)" ///
    "111 zz y2 = a" "198 y1 y2 = a, bogus" "198 y1 y2 =" {
    local rc = word("`c'", 1)
    local line = substr("`c'", 5, 80)
    capture noisily manova `line'
    assert _rc == `rc'
}
manova y1 y2 = x*x a, continuous(x) nomanova
* failures: too few observations keep old results; after e() is cleared it stays empty
quietly manova y1 y2 = a
capture noisily manova y1 y2 = a if a == 9
assert _rc == 2000 & "`e(cmd)'" == "manova"
capture noisily manova y1 y2 = a in 1
assert _rc == 2001 & "`e(cmd)'" == "manova"
* A fit that fails after it cleared the previous results leaves none: a replay finds nothing.
capture noisily manova y1 y2 = a b in 1/4
assert _rc == 506 & "`e(cmd)'" == "" & e(N) == .
capture noisily manova
assert _rc == 301
quietly manova y1 y2 = a
gen y3 = 2 * y1
capture noisily manova y1 y3 = a
assert _rc == 506
regress y1 a
foreach c in manova "manovatest a" anovadef {
    capture noisily `c'
    assert _rc == 301
}
* anovadef reads an anova fit as well
quietly anova y1 a b x, continuous(x)
anovadef
assert "`r(tid1)'" == "1" & "`r(tid4)'" == "(a==3)" & "`r(tid7)'" == "x"
anovadef, alt
assert "`r(tn7)'" == "x" & "`r(tl7)'" == "c"
* the tables of the model are bounded by matsize: columns, dependent variables
set matsize 10
capture noisily manova y1 y2 = a*b x
assert _rc == 146
gen z1 = y1
foreach v in z2 z3 z4 z5 z6 z7 z8 z9 {
    gen `v' = y1 + runiform()
}
capture noisily manova y1 y2 z1 z2 z3 z4 z5 z6 z7 z8 z9 = a
assert _rc == 146
