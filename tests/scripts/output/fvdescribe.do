* fvdescribe: levels and weighted shares of factors and interactions, means of variable terms,
* operator terms, implicit variables, r(), and the errors.
set obs 4
generate a = 3
replace a = 1 in 2
replace a = 3 in 3
replace a = 2 in 4
generate b = 1
replace b = 2 in 2
replace b = 2 in 4
generate w = 2
replace w = 1 in 2
generate x = _n
generate t = _n
char _dta[_TStvar] t
sort t
* a factor: levels ascending, shares of the observations, then of the weights
fvdescribe i(a) in 1/3
return list
fvdescribe i(a) [fw=w] in 1/3
fvdescribe i(a) if a != 2 [aw=w]
* an interaction of two factors: combinations in order, each with its share
fvdescribe i(a*b) in 2/4
return list
fvdescribe i(a*c(x))
* variable terms: means, an operator term spelled as typed, implicit variables
fvdescribe x L.x
return list
fvdescribe x, implicit
* errors: a factor with a noninteger value, implicit variables of a factor, no sample
replace a = 1.5 in 2
fvdescribe i(a)
replace a = 1 in 2
fvdescribe i(a), implicit
fvdescribe i(a) if a > 10
fvdescribe
fvdescribe i(a), bogus
