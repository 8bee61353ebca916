* predict and coefficient references after manova: each dependent variable is an equation
* of the cells; fitted values are the cell means, residuals use the chosen equation's
* variable, stddp is the standard error of the difference of two equations' predictions
drop _all
input a y1 y2 z
1 4 1.5 0
1 6 3 1
1 3 2 0
1 5 2 1
2 4 4 0
2 6 2.5 1
2 8 2 0
2 5 2.5 1
3 9 5 0
3 6 4 1
3 8 4 0
3 10 5 1
end
manova y1 y2 = a
_predict p1
_predict p2, equation(y2)
_predict q2, outcome(#2)
_predict r2, equation(y2) residuals
_predict double s2, equation(#2) stdp
_predict double d, stddp equation(y1, y2)
_predict d0, stddp equation(#1, y1)
* fitted values are the cell means of each dependent variable
gen m1 = cond(a == 1, 4.5, cond(a == 2, 5.75, 8.25))
gen m2 = cond(a == 1, 2.125, cond(a == 2, 2.75, 4.5))
assert abs(p1 - m1) < 1e-13 & abs(p2 - m2) < 1e-13 & q2 == p2 & abs(r2 - (y2 - m2)) < 1e-13
* four observations a cell: the variances of a cell mean from the residual SSCP
matrix E = e(E)
local dfr = e(df_r)
assert reldif(s2, sqrt(E[2,2] / `dfr' / 4)) < 1e-13
assert reldif(d, sqrt((E[1,1] + E[2,2] - 2 * E[1,2]) / `dfr' / 4)) < 1e-13
assert d0 == 0
list a p1 p2 r2 s2 d in 1/12, sepby(a)
* coefficient references: the equation picks the block of e(b), a name or #n
matrix b = e(b)
matrix V = e(V)
assert _b[a[2]] == b[1,3] & [y1]_b[a[2]] == b[1,3] & [y2]_b[a[2]] == b[1,7]
assert [#2]_b[_cons] == b[1,5] & [y2]_coef[a[1]] == b[1,6]
assert reldif([y2]_se[a[2]], sqrt(V[7,7])) < 1e-14 & reldif(_se[_cons], sqrt(V[1,1])) < 1e-14
* the refusals
program refuse
    gettoken want 0 : 0
    capture noisily `0'
    assert _rc == `want'
end
refuse 303 _predict e1, equation(zz)
refuse 303 _predict e1, equation(#3)
refuse 198 _predict e1, equation(y1, y2)
refuse 198 _predict e1, stddp equation(y1)
refuse 303 display [#3]_b[a[2]]
refuse 111 display _b[a[4]]
refuse 111 display _b[z[1]]
refuse 111 display _b[a[1]*_cons]
* test after manova names each coefficient of its rows by equation, term and level
test [y2]_b[a[2]] = _b[a[1]] + 2*[y2]_b[_cons]
assert r(df) == 1
