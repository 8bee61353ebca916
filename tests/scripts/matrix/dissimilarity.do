* matrix dissimilarity: observations and variables, the measures' diagonals, proportions, the
* transforms, Gower's measure with missing values, names, matsize and the refusals.
drop _all
input double(x y)
1 1
2 1
4 3
7 2
8 4
12 1
end
matrix dissimilarity D = x y
matrix list D
assert issymmetric(D) & rowsof(D) == 6 & el(D, 1, 1) == 0 & el(D, 3, 1) == sqrt(13) & el(D, 6, 5) == 5
assert "`: rownames D'" == "obs1 obs2 obs3 obs4 obs5 obs6" & "`: colnames D'" == "`: rownames D'"
* the distances, each cell against its formula (L(1) is L1, Lpower(2) is L2squared)
foreach m in L1 L(1) absolute L2squared Lpower(2) Linfinity maximum L(3) Lpower(3) Canberra {
    matrix dissimilarity M = x y, `m'
    local i 3
    local j 5
    local dx = abs(x[`i'] - x[`j'])
    local dy = abs(y[`i'] - y[`j'])
    local want = cond("`m'" == "L1" | "`m'" == "L(1)" | "`m'" == "absolute", `dx' + `dy', ///
        cond("`m'" == "L2squared" | "`m'" == "Lpower(2)", `dx'^2 + `dy'^2, ///
        cond("`m'" == "Linfinity" | "`m'" == "maximum", max(`dx', `dy'), ///
        cond("`m'" == "L(3)", (`dx'^3 + `dy'^3)^(1/3), cond("`m'" == "Lpower(3)", `dx'^3 + `dy'^3, ///
        `dx' / (x[`i'] + x[`j']) + `dy' / (y[`i'] + y[`j']))))))
    assert reldif(el(M, `i', `j'), `want') < 1e-15 & el(M, `j', `i') == el(M, `i', `j') & el(M, 2, 2) == 0
}
* observations with a missing value leave gaps in the numbering
replace y = . in 2
matrix dissimilarity D = x y
assert rowsof(D) == 5 & "`: rownames D'" == "obs1 obs3 obs4 obs5 obs6"
replace y = 1 in 2
* variables: correlation with a unit diagonal; a variable with a missing value is left out
matrix dissimilarity C = x y, variables correlation
assert el(C, 1, 1) == 1 & el(C, 2, 2) == 1 & reldif(el(C, 2, 1), 5 / sqrt(85 + 1/3) / sqrt(8)) < 1e-14
assert "`: colnames C'" == "x y"
generate z = cond(_n == 4, ., _n)
matrix dissimilarity C = x y z, variables angle
assert rowsof(C) == 2 & "`: rownames C'" == "x y"
matrix dissimilarity C = x y z if _n != 4, variables L1
assert rowsof(C) == 3 & el(C, 3, 1) == 0 + 0 + 1 + 3 + 6
matrix dissimilarity C = x y in 2, variables L2
assert el(C, 2, 1) == 1
drop z
* the transforms of a similarity: oneminus, standard (st); none for a distance
matrix dissimilarity S = x y, correlation
matrix dissimilarity O = x y, correlation dissim(oneminus)
matrix dissimilarity T = x y, correlation s2d(st)
matrix dissimilarity U = x y, L1 dissim(oneminus)
matrix dissimilarity V = x y, L1
assert el(O, 3, 2) == 1 - el(S, 3, 2) & el(O, 3, 3) == 0 & el(T, 3, 3) == 0 & mreldif(U, V) == 0
assert reldif(el(T, 3, 2), sqrt(el(S, 3, 3) + el(S, 2, 2) - 2 * el(S, 3, 2))) < 1e-15
capture noisily matrix dissimilarity T = x y, correlation dissim(one)
assert _rc == 198
capture noisily matrix dissimilarity T = x y, correlation dissim(Standard)
assert _rc == 198
capture noisily matrix dissimilarity T = x y, correlation dissim(oneminus standard)
assert _rc == 198
capture noisily matrix dissimilarity T = x y, correlation s2d(standardstandardstandardstandards)
assert _rc == 198
capture noisily matrix dissimilarity T = x y, correlation dissim(st) s2d(st)
assert _rc == 198
capture noisily matrix dissimilarity T = x y, correlation s2d(x)
assert _rc == 198
* empty parentheses ask for a transform too and are refused, not taken for none
foreach o in dissim() s2d() "dissim( )" {
    capture noisily matrix dissimilarity T = x y, correlation `o'
    assert _rc == 198
}
* the earlier matrix of a name survives a failure
matrix dissimilarity T = x y, L1
matrix keep = T
capture noisily matrix dissimilarity T = x y, L1 names(x)
assert _rc == 459
capture noisily matrix dissimilarity T = x, Gower
assert _rc == 198
capture noisily matrix dissimilarity T = x y, variables observations
assert _rc == 198
capture noisily matrix dissimilarity T = x y, variables names(x)
assert _rc == 198
capture noisily matrix dissimilarity T = x y if x > 100
assert _rc == 2000
capture noisily matrix dissimilarity T = x y in 1
assert _rc == 2001
capture noisily matrix dissimilarity T = x, variables
assert _rc == 102
capture noisily matrix dissimilarity T = x y, L(0.5)
assert _rc == 198
capture noisily matrix dissimilarity T = x y, Lpower(0.5) variables
assert _rc == 198
capture noisily matrix dissimilarity T x y
assert _rc == 198
capture noisily matrix dissimilarity 1abc = x y
assert _rc != 0
* a string variable in the list is refused by name, whatever the mode or measure
generate str1 s = "a"
foreach o in "" ", variables" ", Gower" ", variables Gower" {
    capture noisily matrix dissimilarity T = x s `o'
    assert _rc == 109
}
drop s
assert mreldif(T, keep) == 0
* matsize: N = matsize - 1 is accepted, N = matsize refused
preserve
set matsize 10
set obs 10
replace x = _n
replace y = 1
capture noisily matrix dissimilarity T = x y
assert _rc == 908
matrix dissimilarity T = x y in 1/9
assert rowsof(T) == 9
restore

* binary data: the diagonals, Russell's shares, proportions, allbinary, Hamann and Yule
drop _all
input a b c d
1 0 1 0
1 0 1 0
0 1 0 1
1 1 0 0
end
matrix dissimilarity B = a b c d, Jaccard
assert el(B, 1, 1) == 1 & el(B, 2, 1) == 1 & el(B, 3, 1) == 0 & el(B, 4, 1) == 1/3
matrix dissimilarity R = a b c d, Russell
assert el(R, 1, 1) == 0.5 & el(R, 4, 4) == 0.5 & el(R, 2, 1) == 0.5 & el(R, 4, 1) == 0.25
matrix dissimilarity Y = a b c d, Yule
assert el(Y, 2, 1) == 1 & el(Y, 3, 1) == -1
matrix dissimilarity H = a b c d, Hamann
assert el(H, 1, 1) == 1 & el(H, 3, 1) == -1 & el(H, 4, 1) == 0
matrix dissimilarity H = a b c d, Hamann dissim(oneminus)
assert el(H, 1, 1) == 0 & el(H, 3, 1) == 2
matrix dissimilarity H = a b c d, matching dissim(standard)
assert el(H, 3, 1) == sqrt(2) & el(H, 2, 2) == 0
matrix dissimilarity V = a b c d, variables Jaccard
assert el(V, 3, 1) == 2/3 & el(V, 4, 2) == 0.5 & el(V, 2, 1) == 1/4
matrix dissimilarity B = a b c d, Jaccard allbinary
* values other than 0 and 1 count as present; proportions weigh them
replace a = 0.5 in 1
replace b = 0.5 in 1
replace c = 0.5 in 1
replace d = 0.5 in 1
matrix dissimilarity M = a b c d, matching proportions
assert el(M, 1, 1) == 0.5 & el(M, 2, 2) == 1 & el(M, 2, 1) == 0.5
matrix dissimilarity M = a b c d, matching
assert el(M, 1, 1) == 1 & el(M, 3, 1) == 0.5
capture noisily matrix dissimilarity M = a b c d, matching allbinary
assert _rc == 459
capture noisily matrix dissimilarity M = a b c d, matching allbinary proportions
assert _rc == 198
replace a = -2 in 1
capture noisily matrix dissimilarity M = a b c d, matching proportions
assert _rc == 459
capture noisily matrix dissimilarity M = a b c d, Gower allbinary
assert _rc == 198
capture noisily matrix dissimilarity M = a b c d, Gower proportions
assert _rc == 198

* Gower: missing values are left out pair by pair; a 0/1 variable with a missing value is binary
drop _all
input b c str12 who
0 1 "a b.c:d"
1 . "long name"
. 4 "a b.c:d"
1 3 ""
end
matrix dissimilarity G = b c, Gower names(who)
matrix list G
assert el(G, 2, 1) == 1 & el(G, 3, 1) == 1 & reldif(el(G, 4, 1), (1 + 2/3) / 2) < 1e-15
assert el(G, 3, 2) == . & el(G, 4, 2) == 0 & reldif(el(G, 4, 3), 1/3) < 1e-15
local r : rownames G
assert "`: word 1 of `r''" == "a_b,c;d" & "`: word 2 of `r''" == "long_name" & "`: word 3 of `r''" == "a_b,c;d"
matrix dissimilarity G = b c, Gower variables
assert el(G, 2, 1) == 1 & el(G, 1, 1) == 0
capture noisily matrix dissimilarity G = b c, Gower names(b)
assert _rc == 459
