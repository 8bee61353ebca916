* Variable attributes, names, kv_tsrevar and value labels
drop _all
set obs 4
generate t = _n
generate byte b = _n
generate str3 s = "ab"
generate long abcdef = 7
vuro
// the one-variable argument: a number rounded, or an exact name
(kv_vartype(2.6), kv_vartype("s"), kv_vartype("t"), kv_vartype(4))
kv_vartype(0.4)
kv_vartype(5)
kv_vartype(.)
kv_vartype("abc")
kv_vartype("nosuch")
kv_vartype((1, 2))
kv_vartype(1i)
(kv_isstrvar("s"), kv_isstrvar("b"), kv_isnumvar("s"), kv_isnumvar("b"))
// formats: kind checked against the variable's type
kv_varformat("t", "%9.2f"); kv_varformat("t")
kv_varformat("s", "%-9s"); kv_varformat("s")
kv_varformat("t", "%9s")
kv_varformat("s", "%9.2f")
kv_varformat("t", "bad")
kv_varformat("t")
// labels: at most 80 characters stored, the argument untouched
L = "a" * 100; kv_varlabel("t", L); (strlen(kv_varlabel("t")), strlen(L))
kv_varlabel("t", ""); kv_varlabel("t") == ""
// value-label names: numeric variables only; "" detaches
kv_varvaluelabel("b", "yn"); kv_varvaluelabel("b")
kv_varvaluelabel("b", ""); kv_varvaluelabel("b") == ""
kv_varvaluelabel("s", "yn")
kv_varvaluelabel("b", "two words")
kv_varvaluelabel("b", 1)
// renaming
kv_varrename("b", "bb"); kv_varname(2)
kv_varrename("bb", "bb")
kv_varrename("bb", "t")
kv_varrename("bb", "1x")
kv_varrename("bb", "b")
// tests of formats and names
(kv_isfmt("%9s"), kv_isnumfmt("%9s"), kv_isstrfmt("%9s"), kv_isfmt("%9.2f"), kv_isnumfmt("%9.2f"), kv_isstrfmt("%9.2f"), kv_isfmt("%td"), kv_isfmt("x"))
(kv_isname("ok"), kv_isname("two words"), kv_isname("1x"), kv_isname("a" * 33), kv_isname("_a"), kv_isname(""))
kv_isname(1)
// names by number
kv_varname((1, 3, 2.9))
(rows(kv_varname(J(1, 0, .))), cols(kv_varname(J(1, 0, .))))
kv_varname(0)
kv_varname(5)
kv_varname((1 \ 2))
end
* kv_tsrevar: plain names give their numbers; operated names make one variable each, reused
char _dta[_TStvar] t
sort t
vuro
kv_tsrevar(("t", "b"))
v = kv_tsrevar(("L.b", "D.t", "L.b")); v
kv_tsrevar("L.b") == v[1]
kv_varname(v, 1)
kv_vartype(v[2])
kv_data(., v)
n = kv_nvar(); kv_tsrevar(("L.t", "nosuch"))
kv_nvar() == n
kv_tsrevar(1)
end
* value labels
vuro
kv_vlmodify("yn", (1\2\1), ("a"\"b"\"c")); kv_vlmap("yn", (1, 2, 1.5, .))
kv_vlexists("yn")
V = T = .; kv_vlload("yn", V, T); (strofreal(V), T)
kv_vlmodify("yn", (2.7 \ .a \ 3), ("two" \ "miss" \ "b")); kv_vlload("yn", V, T); (strofreal(V), T)
(kv_vlsearch("yn", ("b", "c", "nosuch")), kv_vlsearch("nosuch", "b"))
kv_vlmap("yn", (.a, 2.2, 3))
kv_vlmap("nosuch", 1)
// removing the last label drops the set; an empty call makes nothing
kv_vlmodify("one", 5, "x"); kv_vlmodify("one", 5, ""); kv_vlexists("one")
kv_vlmodify("none", J(0, 1, .), J(0, 1, "")); kv_vlexists("none")
kv_vlload("none", V, T); (rows(V), cols(V), rows(T), cols(T))
kv_vldrop("none"); kv_vldrop("yn"); kv_vlexists("yn")
// argument errors
kv_vlmodify("yn", (1, 2), ("a", "b"))
kv_vlmodify("yn", (1 \ 2), ("a" \ "b" \ "c"))
kv_vlmodify("two words", 1, "a")
kv_vlmodify(("a", "b"), 1, "a")
kv_vlmap("yn", "a")
kv_vlsearch("yn", 1)
end
