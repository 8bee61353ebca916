* A string variable where a command reads numbers (an outcome, a regressor, a variable to
* summarize or cluster, a model term) is refused by every estimator with the variable's name,
* r(109), before any result changes: e() and the estimation sample stay those of the last fit.
* predict refuses a string type for its new variable.
set obs 12
generate x = _n
generate y = mod(_n, 3)
generate yb = mod(_n, 2)
generate str1 s = substr("abc", mod(_n, 3) + 1, 1)
generate g = mod(_n, 4)
quietly regress y x in 1/10
foreach c in "regress y s" "regress s x" "_logit yb x s" "_probit s x" "_ologit y s" "_oprobit y s" ///
	"_tobit y s, ll(0)" "_cnreg y s, censored(g)" "_mlogit y s" "_clogit yb s, group(g)" "_qreg y s" ///
	"correlate x s" "cox x s" "_rmcoll x s" "_svy s" "_cluster s, single" "_robust s" ///
	"manova s = x" "manova x = s" "anova s x" "anova x s" "_exact_msa yb s" {
	capture noisily `c'
	assert _rc == 109
	assert "`e(cmd)'" == "regress" & e(N) == 10
	quietly count if e(sample)
	assert r(N) == 10
}
capture noisily predict str5 p
assert _rc == 109
confirm new variable p
* A bare replay reads no variable: with a string variable in the data each estimator
* redisplays its last results (qreg, which prints no table, returns 0), and e() stays.
generate t = _n
foreach c in "regress y x" "logit yb x" "probit yb x" "ologit y x" "oprobit y x" "mlogit y x" ///
	"tobit y x, ll(0)" "cox t x, dead(yb)" "qreg y x" "anova y g" {
	gettoken cmd : c
	quietly `c'
	local before `e(cmd)' `e(N)'
	capture quietly `cmd'
	assert _rc == 0
	local after `e(cmd)' `e(N)'
	assert "`after'" == "`before'"
}
quietly regress y x
regress
