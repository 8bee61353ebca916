* summarize, detail and _pctile: percentiles, extremes, moments.
set obs 100
generate x = _n
* 1 ... 100: the percentile lands on whole cells, so neighbours are averaged; kurtosis not less 3
summarize x, detail
assert r(p1) == 1.5 & r(p5) == 5.5 & r(p10) == 10.5 & r(p25) == 25.5 & r(p50) == 50.5
assert r(p75) == 75.5 & r(p90) == 90.5 & r(p95) == 95.5 & r(p99) == 99.5
assert r(min) == 1 & r(max) == 100 & r(skewness) == 0 & abs(r(kurtosis) - 1.79976) < 1e-5
assert _result(16) == 1.5 & _result(17) == 99.5 & _result(14) == 0
capture noisily summarize x [iweight=x], detail
assert _rc == 101
* one observation: every percentile and extreme is the value; no moments
summarize x in 7, detail
assert r(p1) == 7 & r(p99) == 7 & r(Var) == . & r(skewness) == . & r(kurtosis) == .
* three: no fourth smallest or largest
summarize x in 1/3, detail
* a constant: Var 0, no skewness or kurtosis
generate c = 4
summarize c, detail
assert r(Var) == 0 & r(skewness) == . & r(kurtosis) == .
* weights
generate w = mod(_n, 3) + 1
summarize x [fweight=w], detail
assert r(N) == 200 & r(sum_w) == 200
summarize x [aweight=w] in 1/5, detail
* no observations: the title and rule, then the note; N, sum_w and sum only
summarize x if x > 1000, detail
assert r(N) == 0 & r(sum_w) == 0 & r(sum) == 0 & r(mean) == .
* _pctile: definitions, lists, weights, errors
_pctile x in 1/10, percentiles(50)
assert r(r1) == 5.5
_pctile x in 1/10, percentiles(25) altdef
assert r(r1) == 2.75
_pctile x in 1/4, percentiles(10 90) altdef
assert r(r1) == 1 & r(r2) == 4
_pctile x, nquantiles(4)
assert r(r1) == 25.5 & r(r2) == 50.5 & r(r3) == 75.5 & r(r4) == .
_pctile x
assert r(r1) == 50.5 & r(r2) == .
replace w = cond(_n == 3, 2, 1)
_pctile x in 1/3 [fweight=w], percentiles(50)
assert r(r1) == 2.5
replace w = cond(_n == 2, 2, 1)
_pctile x in 1/3 [fweight=w], percentiles(50)
assert r(r1) == 2
_pctile x, percentiles(1(1)25)
assert r(r25) == 25.5 & _result(20) == 20.5
capture noisily _pctile x, percentiles(0)
assert _rc == 198
capture noisily _pctile x, percentiles(100)
assert _rc == 198
capture noisily _pctile x, percentiles(50 25)
assert _rc == 198
capture noisily _pctile x, nquantiles(1002)
assert _rc == 198
capture noisily _pctile x [aweight=w], altdef
assert _rc == 198
capture noisily _pctile x c
assert _rc == 103
replace w = -1 in 5
capture noisily _pctile x [fweight=w]
assert _rc == 402
_pctile x if x > 1000
display r(r1)
* Moments against exact rational arithmetic on the doubles stored: a mean of 1e12 with steps of
* 0.001 (whose rounding to the mean's last bits would cost the variance half its digits and
* the skewness nearly all), data of scale 1e-200 (whose squares underflow) and of scale 1e200
* (whose squares overflow; the variance itself is then beyond the doubles, its root is not),
* and subnormal data whose range is too small for its scale to be a double (deviations scaled
* one by one rather than by a product; a root of 3.74 steps rounds to 4).
* Relative errors as ratios: reldif() is an absolute difference for values this small.
drop _all
set obs 1001
generate double a = 1e12 + 0.001*_n
generate double b = 1e-200 * (1 + mod(_n*7, 13))
generate double c = 1e200 * (mod(_n*7, 13) - 3.5)
generate double d = 4.9406564584124654e-324 * (1 + mod(_n*7, 13))
foreach opt in "" detail {
	quietly summarize a, `opt'
	assert reldif(r(mean), 1000000000000.501) < 1e-15 & abs(r(Var)/.083583573507857728 - 1) < 1e-13
	if "`opt'" != "" {
		assert abs(r(skewness)/-4.9671768001986779e-7 - 1) < 1e-12 & reldif(r(kurtosis), 1.799999658179424) < 1e-13
	}
	quietly summarize b, `opt'
	assert abs(r(sd)/3.7435277479938625e-200 - 1) < 1e-13 & abs(r(mean)/7e-200 - 1) < 1e-15
	quietly summarize c, `opt'
	assert abs(r(sd)/3.7435277479938624e+200 - 1) < 1e-13 & r(Var) == .
	if "`opt'" != "" {
		assert abs(r(skewness)/1.9467785086228335e-17 - 1) < 1e-12 & reldif(r(kurtosis), 1.7857142857142858) < 1e-13
	}
	quietly summarize d, `opt'
	assert r(mean) == 7 * 4.9406564584124654e-324 & r(sd) == 4 * 4.9406564584124654e-324 & r(Var) == 0
	if "`opt'" != "" {
		assert r(skewness) == 0 & reldif(r(kurtosis), 1.7857142857142858) < 1e-13
	}
}
