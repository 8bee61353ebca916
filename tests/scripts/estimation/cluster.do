* _cluster and _clustermat: the linkages, single linkage, k-means and k-medians, comparisons,
* the measure option and the refusals. P6 is six points (x, y) in the plane.
drop _all
input double(x y)
1 1
2 1
4 3
7 2
8 4
12 1
end
* average linkage: the merge heights of an independent agglomeration, in leaf order
_cluster x y, L2 average idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
assert id == _n & ord == _n & pht == .
assert reldif(hgt[1], 1) < 1e-15 & reldif(hgt[2], 3.2169892) < 1e-7 & reldif(hgt[3], 6.8930393) < 1e-7
assert reldif(hgt[4], sqrt(5)) < 1e-15 & reldif(hgt[5], 5.0495098) < 1e-7 & hgt[6] == .
confirm long variable id ord pht
confirm double variable hgt
drop id ord hgt pht
* single linkage by the pointer representation
_cluster x y, L2 single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
list, noobs
assert pi[1] == 2 & pi[2] == 3 & pi[3] == 5 & pi[4] == 5 & pi[5] == 6 & pi[6] == 6
assert lam[1] == 1 & reldif(lam[2], sqrt(8)) < 1e-15 & reldif(lam[3], sqrt(10)) < 1e-15
assert reldif(lam[4], sqrt(5)) < 1e-15 & lam[5] == 5 & lam[6] == .
drop id ord hgt pi lam
* forcelinkclus: the general linkage with the single rule, the same heights in the same order
_cluster x y, L2 single forcelinkclus idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
assert ord == _n & hgt[1] == 1 & reldif(hgt[2], sqrt(8)) < 1e-15 & reldif(hgt[3], sqrt(10)) < 1e-15
assert reldif(hgt[4], sqrt(5)) < 1e-15 & hgt[5] == 5 & hgt[6] == .
drop id ord hgt pht
capture noisily _cluster x y, L2 single forcelinkclus idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
assert _rc == 198
* centroid linkage with a reversal: (1, 3) join at 3.25, then 2 joins them at 2.8125, and the
* merge numbers are kept
preserve
replace x = cond(_n == 1, 0, cond(_n == 2, 2, 1))
replace y = cond(_n == 3, 1.5, 0)
_cluster x y in 1/3, L2squared centroid idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
list id ord hgt pht in 1/3, noobs
assert ord[1] == 1 & ord[2] == 3 & ord[3] == 2 & hgt[1] == 3.25 & hgt[2] == 2.8125 & pht[1] == 1 & pht[2] == 2
_cluster x y in 1/3, L2squared median idvar(id2) ordvar(ord2) hgtvar(hgt2) phtvar(pht2)
assert hgt2 == hgt & pht2 == pht
restore
* observations outside if and in get missing values and do not count
_cluster x y if _n != 2 in 1/5, L1 complete idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
list id ord hgt, noobs
assert id[2] == . & id[6] == . & id[3] == 2 & id[5] == 4 & hgt[5] == .
drop id ord hgt pht
* L(1), L(2) and Lpower(2) are L1, L2 and L2squared; L(3) roots what Lpower(3) sums
foreach m in L1 L(1) L2 L(2) L2squared Lpower(2) L(3) Lpower(3) {
    _cluster x y, `m' single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
    local h = lam[1] + lam[2] + lam[3]
    local hs `hs' `h'
    drop id ord hgt pi lam
}
tokenize `hs'
assert `1' == `2' & `3' == `4' & `5' == `6' & reldif(`7', 1 + 16^(1/3) + 28^(1/3)) < 1e-14 & `8' == 1 + 16 + 28
* comparisons with observation 1
_cluster x y, L2 computemeasures compare(1) generate(d)
assert d[1] == 0 & d[2] == 1 & reldif(d[3], sqrt(13)) < 1e-15 & reldif(d[6], 11) < 1e-15
confirm double variable d
drop d
_cluster x y if _n > 1, L1 computemeasures compare(1) generate(d)
assert d[1] == . & d[2] == 1 & d[6] == 11
drop d
* the measure option and the method options
capture noisily _cluster x y, jaccard dice single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
assert _rc == 198
capture noisily _cluster x y, L(0) single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
assert _rc == 198
capture noisily _cluster x y, Lpower(-1) average idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
assert _rc == 198
capture noisily _cluster x, angle single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
assert _rc == 198
capture noisily _cluster x, Gower single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
assert _rc == 198
capture noisily _cluster x y, single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
assert _rc == 198
capture noisily _cluster x y, L2 Euclidean single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
assert _rc == 198
capture noisily _cluster x y, L2 kmeans(0) generate(g) means
assert _rc == 198
capture noisily _cluster x y, L2 average single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
assert _rc == 198
capture noisily _cluster x y, L2 average idvar(id) ordvar(ord) phtvar(pht)
assert _rc == 198
capture noisily _cluster x y, L2 single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi)
assert _rc == 198
capture noisily _cluster x y, L2 computemeasures generate(d)
assert _rc == 198
capture noisily _cluster x y, L2 computemeasures compare(7) generate(d)
assert _rc == 198
capture noisily _cluster x y, L2 computemeasures compare(-1) generate(d)
assert _rc == 198
capture noisily _cluster x y, Gower computemeasures compare(1) generate(d)
assert _rc == 9388
capture noisily _cluster x y, L(0.5) computemeasures compare(1) generate(d)
assert _rc == 198
* no selected observation; a name that exists; nothing is left behind by a failure
capture noisily _cluster x y if x > 100, L2 average idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
assert _rc == 2000
capture noisily _cluster x y if x > 100, L2 single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
assert _rc == 2000
capture noisily _cluster x y, L2 average idvar(id) ordvar(ord) hgtvar(x) phtvar(pht)
assert _rc == 110
capture confirm variable id
assert _rc == 111
describe, short
* one observation
_cluster x y in 1, L2 single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
assert id[1] == 1 & ord[1] == 1 & hgt[1] == . & pi[1] == 1 & lam[1] == . & id[2] == .
drop id ord hgt pi lam
_cluster x y in 1, L2 wards idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
assert id[1] == 1 & ord[1] == 1 & hgt[1] == . & pht[1] == .
drop id ord hgt pht

* _clustermat: distances from a matrix; the rows beyond N and the upper triangle are not read
drop _all
set obs 3
generate one = 1
matrix D = (0, 9, 9 \ 1, 0, 9 \ 4, 2, 0)
_clustermat, dmatrix(D) average idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
assert ord == _n & hgt[1] == 1 & hgt[2] == 3 & hgt[3] == . & pht == .
drop id ord hgt pht
matrix E = (0, ., . \ 1, 0, . \ 4, 2, 0 \ 5, 5, 5)
_clustermat, dmatrix(E) single idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
assert hgt[1] == 1 & hgt[2] == 2
drop id ord hgt pht
matrix F = (0, 9, 9, 9 \ 1, 0, 9, 9 \ 4, 2, 0, 9)
capture noisily _clustermat, dmatrix(F) average idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
assert _rc == 503
matrix G = (0, 9, 9 \ 1, 0, 9 \ ., 2, 0)
capture noisily _clustermat, dmatrix(G) average idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
assert _rc == 504
capture noisily _clustermat, dmatrix(nosuch) average idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
assert _rc == 111
capture noisily _clustermat, dmatrix(D)
assert _rc == 198
capture noisily _clustermat, average idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
assert _rc == 198
capture noisily _clustermat x, dmatrix(D) average idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
assert _rc != 0
capture confirm variable id
assert _rc == 111

* the zero rules of the binary measures, through every family that computes them: two all-zero
* profiles (zz) and (1, 1) against (0, 0) (oz) as similarities
drop _all
input a b
0 0
0 0
1 1
end
local rules Kulczynski 1 0 Anderberg 1 0 Hamann 1 -1 matching 1 0 Jaccard 1 0 Russell 0 0 Dice 1 0 antiDice 1 0 Rogers 1 0 Sneath 1 0 Ochiai 1 0 Yule 1 -1 Gower2 1 0 Pearson 1 -1
while "`rules'" != "" {
    gettoken m rules : rules
    gettoken zz rules : rules
    gettoken oz rules : rules
    * single linkage: the heights of the joins are similarities
    _cluster a b if _n != 3, `m' single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
    assert lam[1] == `zz'
    drop id ord hgt pi lam
    _cluster a b if _n != 2, `m' single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
    assert lam[1] == `oz'
    drop id ord hgt pi lam
    * the general linkage stores 1 - S and reports 1 minus the height
    _cluster a b if _n != 3, `m' single forcelinkclus idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
    assert hgt[1] == `zz'
    drop id ord hgt pht
    _cluster a b if _n != 2, `m' average idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
    assert hgt[1] == `oz'
    drop id ord hgt pht
    * the comparison stores S
    _cluster a b, `m' computemeasures compare(1) generate(s)
    assert s[1] == `zz' & s[2] == `zz' & s[3] == `oz'
    drop s
    * matrix dissimilarity stores S
    matrix dissimilarity S = a b, `m'
    assert el(S, 2, 1) == `zz' & el(S, 3, 1) == `oz'
}
* negative and missing values count as present; proportions on either side of a comparison
replace a = -1 in 3
replace b = . in 3
_cluster a b, Jaccard computemeasures compare(3) generate(s)
assert s[3] == 1 & s[1] == 0
drop s
replace a = 0.5 in 3
replace b = 0.5 in 3
_cluster a b, Jaccard computemeasures compare(3) generate(s) propcompares
assert s[3] == 0.5 & s[1] == 0
drop s
replace a = 1 in 1
replace b = 1 in 1
_cluster a b, Jaccard computemeasures compare(1) generate(s) propvars
assert s[1] == 1 & s[2] == 0 & s[3] == 0.5
drop s
_cluster a b, Jaccard computemeasures compare(3) generate(s) propvars
drop s
replace a = 1.5 in 2
capture noisily _cluster a b, L2 computemeasures compare(1) generate(s) propvars
assert _rc == 198
capture noisily _cluster a b, L2 computemeasures compare(2) generate(s) propcompares
assert _rc == 198
* Anderberg with x = (1, 0), y = (1, 1): b + d = 0 gives 0
replace a = 1 in 2
replace b = 0 in 2
_cluster a b, Anderberg computemeasures compare(1) generate(s)
assert s[2] == 0
drop s
* correlation: an all-zero profile against a varying one, and two all-zero profiles
drop _all
input a b c
0 0 0
0 0 0
1 2 5
end
_cluster a b c if _n != 2, correlation single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
assert lam[1] == 0
drop id ord hgt pi lam
_cluster a b c if _n != 3, correlation single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
assert lam[1] == 1
drop id ord hgt pi lam

* k-means: the centres are the last k observations, left out of the clustering by if
drop _all
input double(x y) seed
1 1 0
2 1 0
4 3 0
7 2 0
8 4 0
12 1 0
1 1 1
2 1 1
8 4 1
end
preserve
_cluster x y if !seed, L2 kmeans(3) means generate(g)
list, noobs
assert g[1] == 1 & g[2] == 1 & g[3] == 2 & g[4] == 3 & g[5] == 3 & g[6] == 3 & g[7] == . & g[9] == .
assert x[7] == 1.5 & y[7] == 1 & x[8] == 4 & y[8] == 3 & x[9] == 9 & reldif(y[9], 7/3) < 1e-15
confirm long variable g
restore, preserve
_cluster x y if !seed, L2 kmeans(3) means generate(g) iterate(1)
assert g[1] == 1 & g[2] == 2 & g[3] == 2 & g[4] == 3 & x[8] == 3 & y[8] == 2
restore, preserve
_cluster x y if !seed, L2 kmeans(3) medians generate(g)
assert g[1] == 1 & g[2] == 1 & g[3] == 2 & g[4] == 3 & x[7] == 1.5 & x[9] == 8 & y[9] == 2
restore, preserve
* k equal to n
_cluster x y if _n <= 3, L1 kmeans(3) medians generate(g)
assert g[1] == 1 & g[2] == 2 & g[3] == 3 & g[4] == .
restore, preserve
capture noisily _cluster x y if _n <= 2, L2 kmeans(3) means generate(g)
assert _rc == 198
capture noisily _cluster x y, L2 kmeans(3) means generate(g)
assert _rc == 198
capture noisily _cluster x y if !seed, L2 kmeans(3) generate(g)
assert _rc == 198
capture noisily _cluster x y if !seed, L2 kmeans(3) means medians generate(g)
assert _rc == 198
capture noisily _cluster x y if !seed, L2 kmeans(3) means
assert _rc == 198
capture noisily _cluster x y if !seed, L2 kmeans(3) means generate(g) iterate(0)
assert _rc == 198
capture noisily _cluster x y if !seed, L2 kmeans(-2) means generate(g)
assert _rc == 198
capture noisily _cluster x y if !seed, L2 kmeans(10) means generate(g)
assert _rc == 198
replace y = . in 8
capture noisily _cluster x y if !seed, L2 kmeans(3) means generate(g)
assert _rc == 198
restore, preserve
* an empty group takes the farthest member of the most spread group
replace x = 100 in 8
replace y = 100 in 8
_cluster x y if !seed, L2 kmeans(3) means generate(g)
assert g[1] == 1 & g[2] == 1 & g[6] == 2 & g[4] == 3
restore, preserve
* identical points cannot fill an empty group
replace x = 1 in 1/6
replace y = 1 in 1/6
replace x = 50 in 8
capture noisily _cluster x y if !seed, L2 kmeans(3) means generate(g)
assert _rc == 198
restore
* binary measures: means are shares of nonzero values
drop _all
input a b c seed
1 1 0 0
1 0 0 0
0 0 1 0
0 1 1 0
1 1 0 1
0 0 1 1
end
_cluster a b c if !seed, Jaccard kmeans(2) means generate(g)
assert g[1] == 1 & g[2] == 1 & g[3] == 2 & g[4] == 2
assert a[5] == 1 & b[5] == 0.5 & c[5] == 0 & a[6] == 0 & b[6] == 0.5 & c[6] == 1
* k-medians of even groups: the midpoint of the middle values, 0.5 under a binary measure when
* one of them is zero
drop _all
input x b c seed
1 1 0 0
2 0 0 0
10 1 1 0
12 1 1 0
0 1 0 1
11 1 1 1
end
preserve
_cluster x if !seed, L1 kmeans(2) medians generate(g)
assert g[1] == 1 & g[2] == 1 & g[3] == 2 & g[4] == 2 & x[5] == 1.5 & x[6] == 11
restore
_cluster b c if !seed, matching kmeans(2) medians generate(g)
assert g[1] == 1 & g[2] == 1 & g[3] == 2 & g[4] == 2 & b[5] == 0.5 & c[5] == 0 & b[6] == 1 & c[6] == 1
* groups of more than 100 in byte variables: counts and sums do not take the variables' types
drop _all
set obs 242
generate byte x = cond(_n <= 120, 0, 10)
replace x = 1 in 241
replace x = 9 in 242
generate byte seed = _n > 240
_cluster x if !seed, L1 kmeans(2) means generate(g)
assert g[1] == 1 & g[120] == 1 & g[121] == 2 & g[240] == 2 & x[241] == 0 & x[242] == 10

drop _all
input double(x y) seed
1 1 0
2 1 0
4 . 0
7 2 0
1 1 1
7 2 1
end
* missing values among the points: single linkage puts the join it cannot measure last (its
* leaf goes first, at a missing height); the general linkage and k-means stop instead of
* joining or assigning an undefined pair
_cluster x y if !seed, L2 single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
list id ord hgt pi lam, noobs
assert ord[1] == 3 & ord[2] == 1 & ord[3] == 2 & ord[4] == 4 & lam[3] == . & lam[4] == .
assert hgt[1] == . & hgt[2] == 1 & reldif(hgt[3], sqrt(26)) < 1e-15 & hgt[4] == .
drop id ord hgt pi lam
capture noisily _cluster x y if !seed, L2 average idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
assert _rc == 459
capture noisily _cluster x y if !seed, L2 kmeans(2) means generate(g)
assert _rc == 459
capture confirm variable g
assert _rc == 111
