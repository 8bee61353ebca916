* The correlation measure of a constant profile, in every family of the measures: a profile
* whose values are all equal has no variance, so two of them have the similarity 1 and one of
* them against a varying profile 0. The mean of such a profile computed in floating point
* misses its value by a unit in the last place (0.1 three times, 1.1 six times, 7/6 summed six
* times), which once gave -1, 0 or heights below 0 here.
drop _all
input double(a b c d e f)
0.1 0.1 0.1 0.1 0.1 0.1
0.7 0.7 0.7 0.7 0.7 0.7
1.1 1.1 1.1 1.1 1.1 1.1
7 7 7 7 7 7
1 2 3 4 5 9
end
* one against all, with three and with six values per profile
_cluster a b c in 1/4, correlation computemeasures compare(1) generate(s3)
_cluster a-f, correlation computemeasures compare(1) generate(s6)
_cluster a-f, correlation computemeasures compare(5) generate(t6)
list s3 s6 t6, noobs
assert s3 == 1 in 1/4
assert s6 == 1 in 1/4
assert s6[5] == 0 & t6 == 0 in 1/4
* the general linkage joins the constant profiles at similarity 1, the varying one at 0
_cluster a-f, correlation average idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
list id ord hgt, noobs
assert hgt == 1 in 1/3
assert hgt[4] == 0 & hgt[5] == .
* single linkage by the pointer representation: the same heights
_cluster a-f, correlation single idvar(id2) ordvar(ord2) hgtvar(hgt2) pivar(pi2) lamvar(lam2)
list id2-lam2, noobs
assert lam2 == 1 in 1/3
assert lam2[4] == 0 & hgt2 == hgt
* matrix dissimilarity
matrix dissimilarity S = a-f, correlation
matrix list S
forvalues i = 1/4 {
    forvalues j = 1/4 {
        assert S[`i', `j'] == 1
    }
    assert S[`i', 5] == 0
}
* k-means: the constant points are at distance 1 from every centre, so they stay with the first
* centre unless a centre is the point itself; the second centre, left empty, takes the
* farthest point of the first group (0.1, 0.1, 0.1)
drop _all
input double(a b c)
0.1 0.1 0.1
0.3 0.3 0.3
1 2 4
1 2 5
1 2 3
0.7 0.7 0.7
end
_cluster a b c if _n <= 4, correlation kmeans(2) means generate(g)
list, noobs
assert g[1] == 2 & g[2] == 1 & g[3] == 1 & g[4] == 1
assert a[6] == 0.1 & b[6] == 0.1 & c[6] == 0.1
