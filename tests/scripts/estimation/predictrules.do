* predict after logit and probit with the perfect-prediction rules of the fit: where a rule's
* variable differs from the rule's value the prediction is missing, with rules it is the
* rule's outcome, with asif the plain prediction; a rule whose variable is gone is assumed to
* hold, with a note. plain is the prediction from _b.
program define plain
	args m p
	tempvar xb
	quietly predict double `xb', xb asif
	if "`m'" == "logit" generate double `p' = exp(`xb')/(1 + exp(`xb'))
	else generate double `p' = normal(`xb')
end
* d != 0 predicts failure: observations 17-20 are the rule's
set obs 20
generate y = mod(_n, 2)
generate x = _n
generate d = _n > 16
replace y = 0 if d == 1
foreach m in logit probit {
	`m' y x d
	matrix r = e(rules)
	assert rowsof(r) == 1 & r[1,1] == 1 & r[1,2] == 0 & r[1,3] == 0 & r[1,4] == 4
	predict double p
	predict double p2, rules
	predict double p3, asif
	plain `m' pl
	assert p == . & p2 == 0 & reldif(p3, pl) < 1e-14 if d
	assert reldif(p, pl) < 1e-14 & p2 == p & p3 == p if !d
	count if p == .
	assert r(N) == 4
	* the rule's variable dropped: assumed to hold, every observation predicted; a new
	* variable of its name is not taken for it
	preserve
	drop d
	predict double p4
	assert reldif(p4, pl) < 1e-14
	predict double d
	assert reldif(d, pl) < 1e-14
	restore
	* a missing value of the rule's variable is no value of the rule
	replace d = . in 1
	predict double p5
	assert p5 == . if _n == 1 | d == 1
	assert p5 == p if _n > 1 & d == 0
	replace d = 0 in 1
	drop p p2 p3 pl p5
}
* rules is not read together with asif or stdp
capture noisily predict q, rules asif
assert _rc == 198
capture noisily predict q, rules stdp
assert _rc == 198
* a categorical regressor one of whose values predicts the outcome: kids == 3 only among
* the failures (the shape of young children in a labour-force participation study), as
* indicators
drop _all
set obs 40
generate kids = mod(_n, 4)
generate age = 30 + mod(_n*7, 17)
generate y = mod(_n*3, 5) < 2
replace y = 0 if kids == 3
quietly tabulate kids, generate(k)
foreach m in logit probit {
	`m' y age k2 k3 k4
	predict double p
	predict double p2, rules
	predict double p3, asif
	plain `m' pl
	assert p == . & p2 == 0 & reldif(p3, pl) < 1e-14 if kids == 3
	assert reldif(p, pl) < 1e-14 & p2 == p & p3 == p if kids != 3
	drop p p2 p3 pl
}
* w > 3 predicts the data except for the subsample w == 3: under rules w > 3 gives 1 and
* w < 3 gives 0
drop _all
set obs 12
generate y = _n > 6
generate w = cond(_n < 7, cond(_n < 3, _n, cond(_n == 6, 2, 3)), cond(_n < 10, 3, cond(_n == 11, 5, 4)))
generate z = cond(_n == 3, 1, cond(_n == 4 | _n == 7, 2, 3))
logit y z w
matrix r = e(rules)
assert r[1,1] == 2 & r[1,2] == 3 & r[1,3] == -1
predict double p
predict double p2, rules
predict double p3, asif
plain logit pl
assert p == . if w != 3
assert reldif(p, pl) < 1e-14 & p2 == p if w == 3
assert p2 == 1 if w > 3
assert p2 == 0 if w < 3
assert reldif(p3, pl) < 1e-14
* a value that single precision does not hold: the rule's value is the fit's single-precision
* one, and the data's values are compared with it in single precision
drop _all
set obs 20
generate y = mod(_n, 2)
generate x = _n
generate double d = cond(_n > 16, 1.1, .1)
replace y = 0 if _n > 16
logit y x d
predict double p
predict double p2, rules
plain logit pl
assert p == . & p2 == 0 if _n > 16
assert reldif(p, pl) < 1e-14 & p2 == p if _n <= 16
