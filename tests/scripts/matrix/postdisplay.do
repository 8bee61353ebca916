* ereturn display and matrix mlout: the coefficient table of results a program posted.
set obs 3
generate x = _n
capture noisily ereturn display
assert _rc == 301
* b and V: z statistics without e(df_r), t statistics with it
matrix b = (1, .5)
matrix colnames b = x _cons
matrix V = (.04, .01 \ .01, .09)
matrix colnames V = x _cons
matrix rownames V = x _cons
ereturn post b V, depname(y)
ereturn display
ereturn display, level(90)
ereturn display, eform(Odds Ratio)
* eleven characters make a title, twelve are refused
ereturn display, eform(Odds Ratio!)
capture noisily ereturn display, eform(Odds Ratios!)
assert _rc == 198
capture noisily ereturn display, level(101)
assert _rc == 198
capture noisily ereturn display, nosuch
assert _rc == 198
capture noisily ereturn display x
assert _rc == 101
* matrix mlout clears r() before it shows anything; plus leaves the table open
quietly summarize x
matrix mlout, plus
assert r(N) == .
matrix b = (1, .5)
matrix colnames b = x _cons
matrix V = (.04, .01 \ .01, .09)
matrix colnames V = x _cons
matrix rownames V = x _cons
ereturn post b V, dof(10)
ereturn display
* only b: the coefficients alone
matrix b = (1, .5, 2, -3)
matrix colnames b = eq1:x eq1:_cons eq2:x eq2:_cons
ereturn post b
ereturn display
ereturn display, neq(1)
ereturn display, first
ereturn display, neq(0)
* a post without b shows nothing
ereturn post
capture noisily ereturn display
assert _rc == 0
* after a built-in estimation the results are not posted ones
generate y = x + mod(_n, 2)
regress y x
capture noisily ereturn display
assert _rc == 301
