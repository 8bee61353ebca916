* _LOWESS: fixture L (x = 1..8, y = 2 1 4 3 6 8 7 9) against values worked in exact rational
* arithmetic; running mean, equal weights, the half-width rule, ties and bad input.
drop _all
input x y
1 2
2 1
3 4
4 3
5 6
6 8
7 7
8 9
end
generate double s = .
_LOWESS y x, lowess(s) bwidth(.8)
assert reldif(s[2], 2.1453050) < 1e-7 & reldif(s[5], 5.7136738) < 1e-7
list s, clean
* equal weights: at position 5 the line through (3..7) evaluated at 5 is the mean 5.6
_LOWESS y x, lowess(s) bwidth(.8) noweight
assert reldif(s[5], 5.6) < 1e-14
_LOWESS y x, lowess(s) bwidth(.8) mean noweight
assert reldif(s[5], 5.6) < 1e-14 & reldif(s[1], 7/3) < 1e-14
_LOWESS y x, lowess(s) bwidth(.8) mean
list s, clean
* n b below 2.5 gives single-position neighbourhoods: the line is missing, the mean is y
_LOWESS y x, lowess(s) bwidth(.3)
assert s == .
_LOWESS y x, lowess(s) bwidth(.3) mean
assert s == y
* n b just above 2.5: three positions; observations outside if/in or with missing values get missing
_LOWESS y x if x != 4, lowess(s) bwidth(.36)
assert s[4] == . & s[1] < . & s[8] < .
replace y = . in 3
_LOWESS y x in 1/6, lowess(s) bwidth(.5)
assert s[3] == . & s[7] == . & s[8] == .
* a neighbourhood of equal x: the line is missing, the mean unweighted
replace y = 4 in 3
replace x = 1
_LOWESS y x, lowess(s) bwidth(.5)
assert s == .
_LOWESS y x, lowess(s) bwidth(.5) mean
list s in 1/3, clean
* bad input
generate str1 t = "a"
capture noisily _LOWESS y t, lowess(s) bwidth(.5)
assert _rc == 7
capture noisily _LOWESS y, lowess(s) bwidth(.5)
assert _rc == 102
capture noisily _LOWESS y x x, lowess(s) bwidth(.5)
assert _rc == 103
capture noisily _LOWESS y x, lowess(t) bwidth(.5)
assert _rc == 198
capture noisily _LOWESS y x, bwidth(.5)
assert _rc == 198
capture noisily _LOWESS y x, lowess(s) bwidth(-1)
assert _rc == 198
capture noisily _LOWESS y x [w=y], lowess(s) bwidth(.5)
assert _rc == 101
capture noisily _LOWESS y x if y > 100, lowess(s) bwidth(.5)
assert _rc == 2000
