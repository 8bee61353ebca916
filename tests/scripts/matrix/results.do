* Stored results: return, sreturn and ereturn in programs of each class, their listings and
* the references r(), e(), s(), _b[], _se[] and c() in expressions.
set obs 1
program define rp, rclass
    matrix X = (1,2\3,4)
    return scalar N = 12
    return local cmd "rp"
    return matrix V = X
end
rp
return list
display r(N)/4 " " r(nosuch) " `r(cmd)'"
return list N cmd
capture noisily return list nosuch
assert _rc == 111
capture noisily return scalar z = 1
assert _rc == 151
capture noisily return dir x
assert _rc == 101
local names : r(scalars)
display "`names'"
matrix Q = r(V)
matrix list Q

program define sp, sclass
    sreturn local a "one"
end
sp
sreturn list
display "`s(a)'"
capture noisily sreturn local b 2
assert _rc == 153

* Posting estimation results.
matrix b = (1,2)
matrix colnames b = x _cons
matrix V = (4,0\0,9)
matrix rownames V = x _cons
matrix colnames V = x _cons
ereturn post b V
capture noisily matrix list b
assert _rc == 111
display _b[x] " " _se[_cons] " " _b[_cons]
ereturn list
matrix list e(b)
matrix list e(V)
matrix G = get(VCE)
matrix list G
capture noisily display _b[nosuch]
matrix b = (1,2)
matrix V = (4,0\0,9)
capture noisily ereturn post b V
assert _rc == 507
program define ep, eclass
    ereturn scalar k = 2
    ereturn local title "a title"
end
ep
ereturn list
ereturn clear
capture noisily display _b[x]
assert _rc == 111
ereturn list

* System values.
display c(version)
capture noisily display c(nonsense)
assert _rc == 133
