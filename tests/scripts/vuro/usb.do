* Saved estimator state from Vuro: the vector form of every usb kind, put and got back
vuro
// puts r and s under name, gets them back and shows the codes and whether they came back equal
void roundtrip(string scalar name, real rowvector r, string rowvector s) {
    transmorphic matrix R, S
    real scalar p, g
    R = S = .
    p = kv_sys_putusb(name, r, s)
    g = kv_sys_getusb(name, R, S)
    printf("%-8s put %3.0f get %3.0f  real %g  string %g\n", name, p, g, R == r, cols(S) == cols(s) && (cols(s) == 0 || S == s))
}
// matrices: full, symmetric (packed lower triangle), sparse
roundtrip("full", (1, 1, 1, ., 1, 0, 2, 3, 1, 2, 3, 4, 5, .a), J(1, 0, ""))
roundtrip("sym", (1, 2, 1, ., 2, 0, 2, 2, 1, 2, 3), J(1, 0, ""))
roundtrip("sparse", (1, 3, 1, ., 3, 2, 3, 3, 0, 1, 1.5, 2, 2, -4), J(1, 0, ""))
roundtrip("sparse0", (1, 3, 1, ., 3, 0, 2, 2), J(1, 0, ""))
// the fixed-layout records, each from a vector of its own size
roundtrip("spa", (1, 3, 2, ., 4..17, -1, 2, 3, 4, 5, 1, 0, 1, 0, 0, 0, 0, 1), ("depvar", "L"))
roundtrip("qdv", (1, 4, 3, ., 1..14, 1..15, 0..9, 1), ("y", "L2", "other", "log likelihood"))
roundtrip("mu", (1, 2, 4, ., 7), J(1, 0, ""))
roundtrip("uml", (1, 5, 5, ., 100, -1, 1, 0, 1), "dep")
roundtrip("tob", (1, 2, 6, ., 1.5, -1.5, 10, 20, 30, 3, 1, 0), J(1, 0, ""))
roundtrip("ord", (1, 3, 7, ., 1..50, (1..50) / 100, 3), J(1, 0, ""))
roundtrip("pcmp", (1, 5, 8, ., 1..28), "abc")
// lists, texts, int16 values, doubles, one int32, stripes and rules
roundtrip("nlist", (1, 2, 9, .), ("a" * 32, "b"))
roundtrip("string", (1, 5, 10, 5), "hello")
roundtrip("empty", (1, 0, 10, 0), "")
roundtrip("vns", (1, 6, 11, 6, -1, 2, 32767), J(1, 0, ""))
roundtrip("dbls", (1, 3, 12, 120, 1.5, ., -2), J(1, 0, ""))
roundtrip("dbls0", (1, 0, 12, 120), J(1, 0, ""))
roundtrip("nint", (1, 1, 13, 4, -7), J(1, 0, ""))
roundtrip("rules", (1, 2, 17, ., 2.5, 10, 1, 0, -1, 3, 5, 1), ("x", "L", "z", "D" * 19))
// codes: layouts that do not fit, versions, kinds, existing names
R = S = .
kv_sys_putusb("b", (1, 1), "")
kv_sys_putusb("full", (1, 1, 1, ., 1, 0, 1, 1, 5), J(1, 0, ""))
(kv_sys_putusb("k0", (1, 0, 0, .), ""), kv_sys_putusb("k18", (1, 0, 18, .), ""), kv_sys_putusb("k37", (1, 0, 3.7, ., J(1, 40, 0)), ("", "", "", "")))
kv_sys_getusb("k37", R, S); R[3]
(kv_sys_putusb("v2", (2, 0, 10, 0), ""), kv_sys_putusb("v0", (0, 0, 10, 0), ""), kv_sys_putusb("v15", (1.5, 0, 10, 0), ""))
(kv_sys_putusb("m+", (1, 1, 1, ., 1, 0, 1, 2, 1, 2, 3), J(1, 0, "")), kv_sys_putusb("m-", (1, 1, 1, ., 1, 0, 1, 2, 1), J(1, 0, "")))
(kv_sys_putusb("symbad", (1, 2, 1, ., 2, 0, 2, 3, 1, 2, 3), J(1, 0, "")), kv_sys_putusb("type4", (1, 4, 1, ., 4, 0, 1, 1, 1), J(1, 0, "")))
(kv_sys_putusb("pc31", (1, 5, 8, ., 1..27), "abc"), kv_sys_putusb("pc2s", (1, 5, 8, ., 1..28), ("a", "b")))
kv_sys_putusb("nl33", (1, 2, 9, .), ("a" * 33, "b")); kv_sys_getusb("nl33", R, S)
(kv_sys_putusb("dbls16", (1, 16, 12, 120, J(1, 16, 0)), J(1, 0, "")), kv_sys_putusb("str", (1, 2, 10, 3), "abc"))
kv_sys_putusb("rul20", (1, 1, 17, ., 2.5, 10, 1, 0), ("x", "D" * 20))
kv_sys_getusb("nosuch", R, S); (rows(R), cols(R), rows(S), cols(S))
// texts are cut to their fields; a record made from a vector holds zero where nothing is carried
kv_sys_putusb("uml2", (1, 5, 5, ., 1, 2, 3, 4, 5), "d" * 60); kv_sys_getusb("uml2", R, S); strlen(S)
kv_sys_putusb("spa2", (1, 3, 2, ., J(1, 27, 300)), ("n" * 40, "o" * 30)); kv_sys_getusb("spa2", R, S); (strlen(S), R[23], R[31])
// stripes live under their own kind; e() matrices under e()
(kv_sys_putusbstripe("cn", (1, 3, 15, .), ("eq1:x", "L.gdp", "_cons")), kv_sys_getusbstripe("cn", R, S)); R; S
(kv_sys_putusbstripe("cn", (1, 0, 15, .), J(1, 0, "")), kv_sys_putusbstripe("c2", (1, 1, 9, .), "x"), kv_sys_putusbstripe("c3", (1, 1, 15, .), "a" * 97))
kv_sys_getusbstripe("nosuch", R, S)
kv_sys_getusb("cn", R, S)
(kv_sys_putematrix("b", (1, 1, 1, ., 1, 0, 1, 1, 5), J(1, 0, "")), kv_sys_putematrix("e(mm)", (1, 1, 1, ., 1, 0, 1, 2, 5, 6), J(1, 0, "")), kv_sys_putematrix("e(mm)", (1, 1, 1, ., 1, 0, 1, 1, 5), J(1, 0, "")))
kv_sys_getematrix("e(mm)", R, S); R
(kv_sys_getematrix("e(b)", R, S), kv_sys_getematrix("mm", R, S), kv_sys_putematrix("e(n)", (1, 1, 2, ., 1, 0, 1, 1, 5), J(1, 0, "")))
// the last estimation
kv_sys_lastest()
kv_sys_lastest(("regress", "f"), 1); kv_sys_lastest()
(kv_sys_lastest(("probit", "x"), 1), kv_sys_lastest(("probit", "t"), 0), kv_sys_lastest(("nosuch", "t"), 1), kv_sys_lastest("probit", 1))
kv_sys_lastest()
kv_sys_lastest(("user2", "t"), 1); kv_sys_lastest()
kv_sys_lastest("a")
// argument errors
kv_sys_putusb(1, (1, 1, 1, .), "")
kv_sys_putusb("a", (1 \ 1), "")
kv_sys_putusb("a", "1", "")
kv_sys_putusb("a", (1, 1), 1)
kv_sys_lastest(("a", "b"), (1, 2))
end
matrix list e(mm)
* the anova and manova models go through their own converters
drop _all
set obs 8
generate g = mod(_n, 2)
generate y = _n + g
generate y2 = _n * _n
quietly anova y g
vuro
R = S = .; kv_sys_getusb("anova", R, S); roundtrip("anova2", R, S)
end
quietly manova y y2 = g
vuro
kv_sys_getusb("manova", R, S); roundtrip("manova2", R, S)
// the capacities of the loaded model are its counts: ny (2) and nx (1), the term list's length
(R[10], R[12], R[22]) == (R[7], R[6], R[8])
end
* the coefficient names and the coefficients put one by one must fit: a put that leaves
* "colnames" and "_b" or "VCE" of different sizes is taken back with 503
ereturn clear
vuro
kv_sys_putusbstripe("colnames", (1, 1, 15, .), "x")
(kv_sys_putusb("_b", (1, 1, 1, ., 1, 0, 1, 2, 5, 6), J(1, 0, "")), kv_sys_getusb("_b", R, S))
(kv_sys_putusb("_b", (1, 1, 1, ., 1, 0, 1, 1, 5), J(1, 0, "")), kv_sys_putusb("VCE", (1, 2, 1, ., 2, 0, 2, 2, 1, 0, 1), J(1, 0, "")))
end
ereturn clear
vuro
kv_sys_putusb("_b", (1, 1, 1, ., 1, 0, 1, 2, 5, 6), J(1, 0, ""))
(kv_sys_putusbstripe("colnames", (1, 3, 15, .), ("x", "z", "_cons")), kv_sys_getusbstripe("colnames", R, S))
(kv_sys_putusbstripe("colnames", (1, 2, 15, .), ("x", "_cons")), kv_sys_getusbstripe("colnames", R, S)); S
end
ereturn clear
