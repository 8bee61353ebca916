* Views onto the dataset, copies of data in and out, and select
drop _all
set obs 5
generate x = _n
generate str4 s = "s" + string(_n)
generate sel = mod(_n, 2)
generate double m = _n
replace m = . in 2
replace m = .a in 4
replace s = "" in 3
vuro
// range and list views; the observation list's forms
V = .; kv_view(V, (2, 4), "x"); V; kv_viewobs(V)
vuro_representation(V)
kv_view(V, (1, .), "x"); kv_viewobs(V)
kv_view(V, (., 3), "x"); kv_viewobs(V)
kv_view(V, (6, 5), "x"); (rows(V), cols(V), rows(kv_viewobs(V)), cols(kv_viewobs(V)))
kv_view(V, (3 \ 1 \ 3), "x"); (V, kv_viewobs(V)); vuro_representation(V)
kv_view(V, 2, ("x", "m", "x")); (V, kv_viewvars(V))
kv_view(V, ., (1, 2.9)); kv_viewvars(V)
// a selection variable or 0 makes a list view; missing selection values keep the observation
kv_view(V, ., "x", "sel"); kv_viewobs(V)'
kv_view(V, ., ("x", "m"), 0); kv_viewobs(V)'
kv_view(V, ., "x", .); vuro_representation(V)
kv_view(V, 1, "x", "x"); vuro_representation(V)
S = .; kv_sview(S, ., ("s"), 0); S
kv_sview(S, ., ("s", "x"), 0); (rows(S), cols(S))
// storing through a view stores into the dataset
kv_view(V, (2, 3), "x"); V[1] = 20; V[2, 1] = 30; (_kv_data(2, 1), _kv_data(3, 1))
kv_sview(S, 1, "s"); S[1] = "longer than four"; _kv_sdata(1, 2)
// failures leave the output argument as it was
W = 7; kv_view(W, (5, 3), "x"); W
kv_view(W, 0, "x")
kv_view(W, 6, "x")
kv_view(W, (7, .), "x")
kv_view(W, ., 4.5)
kv_view(W, ., "nosuch")
kv_view(W, ., " " + "a" * 66)
kv_view(W, ., "x", 5)
kv_view(W, ., "x", -1)
kv_view(W, ., ("x" \ "m"))
kv_view(W, (1, 2, 3), "x")
kv_view(W, "1", "x")
kv_view(W, ., 1i)
kv_view(W, ., "x", (1, 2))
kv_view(W, V, "x")
W
// inspectors
(isview(V), isview(W))
vuro_representation(1)
kv_viewobs(W)
kv_viewvars(W)
end
* kv_subview: rows and columns of a view as a view, of an array as a copy
vuro
R = .; kv_view(R, (2, 5), ("x", "m"))
X = .; kv_subview(X, R, 2, .); (vuro_representation(X), strofreal(kv_viewobs(X)))
kv_subview(X, R, (1 \ 3), .); (vuro_representation(X), strofreal(kv_viewobs(X)'))
kv_subview(X, R, 2.6, 2); (X, kv_viewobs(X), kv_viewvars(X))
kv_subview(X, R, (2, 3), (2 \ 2)); X; kv_viewvars(X)
L = .; kv_view(L, (4 \ 1 \ 5), ("x", "m")); kv_subview(X, L, (2, .), 1); (X, kv_viewobs(X))
A = ("a", "b" \ "c", "d"); kv_subview(X, A, 2, .); X[1] = "z"; (X \ A)
kv_subview(X, (1, 2, 3 \ 4, 5, 6), ., (1, 3 \ 1, 3)); X
kv_subview(X, R, (0, 1), .)
kv_subview(X, R, 5, .)
kv_subview(X, R, (3, 1), .)
kv_subview(X, R, ., (1, 2, 3))
kv_subview(X, X, 1, 1)
kv_subview(X, (1i, 2i), 1, 1)
end
* copies: kv_data and kv_sdata, one cell, and storing back
vuro
kv_data(., .)
kv_sdata(., .)
kv_data(., ("x", "m"), 0)
(rows(kv_data(., ("x", "s"), 0)), cols(kv_data(., ("x", "s"), 0)))
kv_data((1, 2 \ 4, 5), "x", "sel")
kv_sdata(., "s", 0)
(_kv_data(0, 1), _kv_data(1, 5), _kv_data(6, 1), _kv_data(2, 2), _kv_data(1.9, 1.9))
(_kv_sdata(2, 2), _kv_sdata(2, 1), _kv_sdata(9, 2))
_kv_data(V, 1)
_kv_data((1, 2), 1)
_kv_data("1", 1)
// the time-series road
kv_data(., ("x", "L.x"))
end
char _dta[_TStvar] x
sort x
vuro
kv_data(., ("x", "L.x", "F2.x", "D.m"))
kv_sdata((2, 3), ("L.x", "x"))
kv_data(., ("x", "L.x"), 0)
kv_data(., ("L.nosuch"))
kv_data(., ("L.x", "nosuch"))
end
char _dta[_TStvar]
vuro
// storing: all variables, a selection, strings cut at the width, and failures that change nothing
kv_store(., "x", (1::5) * 10); kv_data(., "x")'
kv_store(., "x", (1\2))
kv_store(., "x", 0, (1::5))
kv_store(., ("x", "m"), "sel", (1, 2 \ 3, 4 \ 5, 6)); kv_data(., ("x", "m"))
kv_store(., "x", "sel", (1 \ 2))
kv_store(., "s", (1::5))
kv_store(., "x", ("a"\"b"\"c"\"d"\"e"))
kv_sstore(1, "s", "a" * 300); _kv_sdata(1, 2)
kv_sstore((2, 3), "s", ("" \ "q")); kv_sdata((2, 3), "s")
kv_sstore(1, "x", "no effect on numbers"); _kv_data(1, 1)
kv_store(1, "s", 5); _kv_sdata(1, 2)
_kv_store(6, 1, 5); _kv_store(1, 9, 5); _kv_store(1, 1, .a); _kv_data(1, 1)
_kv_sstore(1, 2, "zz"); _kv_sstore(9, 2, "zz"); _kv_sdata(1, 2)
_kv_store(1, 1, "a")
_kv_sstore(1, 2, 1)
// variable numbers from names
(kv_varindex(("x", "sel")), _kv_varindex(("x", "nosuch", "x ")))
kv_varindex(("x", "nosuch"))
kv_varindex("se", 1)
_kv_varindex("se", 0)
kv_varindex("x", "a")
kv_varindex(("x" \ "s"))
end
* select and kv_select
vuro
X = (1, 2 \ 3, 4 \ 5, 6)
select(X, (1 \ 0 \ 1))
select(X, (0, 1))
select(X, (1 \ . \ 0))
q = select(X, (1 \ 1 \ 1)); q == X
(rows(select(X, (0 \ 0 \ 0))), cols(select(X, (0 \ 0 \ 0))), rows(select(X, (0, 0))), cols(select(X, (0, 0))))
(rows(select(5, 0)), cols(select(5, 0)), rows(select((1, 2, 3), 0)), cols(select((1, 2, 3), 0)), rows(select((1 \ 2 \ 3), 0)), cols(select((1 \ 2 \ 3), 0)))
select(("a", "b", "c"), (1, 0, 1))
select((1i, 2, 3i), (0, 1, 1))
select(X, (1, 0 \ 0, 1))
select(X, (1 \ 0))
select(X, 1)
select(X, "a")
// kv_select of a view is a view; storing through it stores into the dataset
kv_view(V, ., ("x", "m")); Y = .; kv_select(Y, V, (1 \ 0 \ 1 \ 0 \ 1)); (vuro_representation(Y), strofreal(kv_viewobs(Y)'))
Y[2, 1] = 99; _kv_data(3, 1)
kv_select(Y, V, (0, 1)); (vuro_representation(Y), strofreal(kv_viewvars(Y)))
kv_select(Y, V, J(5, 1, 1)); vuro_representation(Y)
kv_view(V, 1, "x"); kv_select(Y, V, 0); (vuro_representation(Y), strofreal(rows(Y)), strofreal(cols(Y)))
A = ("a" \ "b"); kv_select(Y, A, (1 \ 1)); Y[1] = "z"; (Y, A)
kv_select(Y, Y, 1)
kv_select(Y, V, (1 \ 1))
end
