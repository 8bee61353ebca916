* _KDE and _KDE2: fixture K (x = 1, 2, 2, 3, 7) against hand sums of the kernels; weights,
* width(0), missing at points, the sample versus the whole dataset, and bad input.
drop _all
input x at
1 1
2 2
2 3
3 4
7 7
end
generate double k = .
_KDE x, at(at) kde(k) width(1)
* Epanechnikov on sqrt(5): K(0) = .75/sqrt(5), K(1) = .6/sqrt(5), K(2) = .15/sqrt(5)
local c = 1/sqrt(5)
assert reldif(k[1], (.75 + 2*.6 + .15)*`c'/5) < 1e-15
assert reldif(k[2], (.6 + .75 + .75 + .6)*`c'/5) < 1e-15
assert reldif(k[4], (.6 + .15 + .15)*`c'/5) < 1e-15 & reldif(k[5], .75*`c'/5) < 1e-15
assert k[3] == k[1]
list k, clean
* each kernel at u = 0, 1/2 and the squared form, one point and one observation pair
drop _all
input x at w
0 0 1
.5 .5 3
end
generate double k = .
foreach kern in epan2 biweight cosine gaussian parzen rectangle triangle {
    _KDE x, at(at) kde(k) width(1) `kern'
    display "`kern'" _col(12) %12.8f k[1] %12.8f k[2]
    _KDE2 x, at(at) kde(k) width(2) `kern'
    display "`kern'" _col(12) %12.8f k[1] %12.8f k[2]
}
* weights: aweights and fweights divide by the weight total, iweights do not
_KDE x [aweight=w], at(at) kde(k) width(1) epan2
assert reldif(k[1], (.75 + 3*.75*.75)/4) < 1e-15
_KDE x [fweight=w], at(at) kde(k) width(1) epan2
assert reldif(k[1], (.75 + 3*.75*.75)/4) < 1e-15
_KDE x [iweight=w], at(at) kde(k) width(1) epan2
assert reldif(k[1], .75 + 3*.75*.75) < 1e-15
* a weight without a kind is a frequency weight; non-integer fweights stop with 401
_KDE x [w=w], at(at) kde(k) width(1) epan2
assert reldif(k[1], (.75 + 3*.75*.75)/4) < 1e-15
replace w = 1.5 in 2
capture noisily _KDE x [fweight=w], at(at) kde(k) width(1)
assert _rc == 401
* width(0) adds nothing; a missing at point gives missing; points outside if/in are filled
_KDE x, at(at) kde(k) width(0)
assert k[1] == 0 & k[2] == 0
replace at = . in 2
_KDE x in 1/2, at(at) kde(k) width(1) epan2
assert k[1] == (.75 + .5625)/2 & k[2] == .
* the rectangle rounds |u| to 1e-8 before the test against 1
drop at
generate double at = 1 - 1e-12 in 1
replace at = .99999998 in 2
replace x = 0 in 2
_KDE x in 1/2, at(at) kde(k) width(1) rectangle
assert k[1] == 0 & k[2] == .5
* bad input: the messages in the order they are tested
generate str1 s = "a"
capture noisily _KDE s, at(at) kde(k) width(1)
assert _rc == 7
capture noisily _KDE x at, at(at) kde(k) width(1)
assert _rc == 103
capture noisily _KDE x, at(at) kde(k) width(1) gaussian parzen
assert _rc == 198
capture noisily _KDE x, at(s) kde(k) width(1)
assert _rc == 198
capture noisily _KDE x, at(at) width(1)
assert _rc == 198
capture noisily _KDE x, at(at) kde(k)
assert _rc == 198
capture noisily _KDE x, at(at) kde(k) width(-1)
assert _rc == 198
capture noisily _KDE x, at(at) kde(k) width(1) bogus
assert _rc == 198
capture noisily _KDE x if x > 100, at(at) kde(k) width(1)
assert _rc == 2000
capture noisily _KDE x in 1, at(at) kde(k) width(1)
assert _rc == 2001
