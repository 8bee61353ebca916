* Engine matrices and stripes, scalars, macros and c() from Vuro
vuro
// plain matrices: stored with default names, read back whole; symmetric ones stored packed
kv_matrix("m", (1, 2 \ 2, 1)); kv_matrix("m")
(kv_matrixrowstripe("m"), kv_matrixcolstripe("m"))
kv_matrix("n", (1, 2, 3 \ 4, 5, .a)); kv_matrix("n")
(rows(kv_matrix("nosuch")), cols(kv_matrix("nosuch")), rows(kv_matrixrowstripe("nosuch")), cols(kv_matrixrowstripe("nosuch")))
kv_matrix("n", J(0, 3, .)); rows(kv_matrix("n"))
kv_matrix("big", J(32768, 1, 0))
kv_matrix("big", J(1, 32768, 0))
end
matrix list m
matrix rownames m = eq:a L.b
vuro
kv_matrixrowstripe("m")
// stripes set from two columns, or reset from none; bad rows change nothing
kv_matrixcolstripe("m", ("e1", "x" \ "", "L.gdp")); kv_matrixcolstripe("m")
kv_matrixcolstripe("m", J(0, 2, "")); kv_matrixcolstripe("m")
kv_matrixcolstripe("m", ("e", "" \ "", "y"))
kv_matrixcolstripe("m", ("a", "b"))
kv_matrixcolstripe("m", ("a", "b", "c" \ "d", "e", "f"))
kv_matrixcolstripe("nosuch", ("a", "b"))
kv_matrixcolstripe("m")
// replacing values keeps the names; shapes must match
kv_replacematrix("m", (7, 8 \ 9, 10)); (strofreal(kv_matrix("m")), kv_matrixrowstripe("m"))
kv_replacematrix("m", (1, 2))
kv_replacematrix("nosuch", J(0, 0, .))
kv_replacematrix("nosuch", 1)
// r() and e() matrices; names that do not parse or may not be written
kv_matrix("r(rm)", (1, 2)); kv_matrix("r(rm)")
kv_matrix("e(em)", 5); kv_matrixrowstripe("e(em)")
kv_matrix("e(b)", (1, 2))
kv_matrix("e(V)", 1)
kv_matrix("e(sample)")
kv_matrix("r( b)")
kv_matrix("r(b )"); rows(kv_matrix("r(b )"))
kv_matrix("q(b)")
kv_matrix("r()")
kv_matrix("")
kv_matrix("s(x)", 1)
kv_matrix("c(x)", 1)
kv_matrix("x[y]", 1)
rows(kv_matrix("s(x)"))
kv_matrix(1)
kv_matrix(("a", "b"))
kv_matrix("m", "a")
end
matrix list r(rm)
matrix list e(em)
* e(b) and e(V) of an estimation that keeps them in its saved state
drop _all
set obs 6
generate x = _n
generate y = 2 * x + mod(_n, 3)
quietly regress y x
matrix list e(b)
matrix list e(V)
vuro
kv_matrix("e(b)"); kv_matrixrowstripe("e(b)"); kv_matrixcolstripe("e(b)")
kv_matrix("e(V)")
kv_matrixcolstripe("e(V)")
kv_matrixrowstripe("e(b)", ("", "a"))
end
* scalars: numeric and string share one name; a scalar and a plain matrix replace each other
vuro
kv_numscalar("x5", 5); kv_numscalar("x5")
kv_strscalar("x5")
(rows(kv_strscalar("x5")), cols(kv_strscalar("x5")))
kv_strscalar("x5", "now text"); (kv_strscalar("x5"), strofreal(rows(kv_numscalar("x5"))))
kv_strscalar("t", "a" * 300); strlen(kv_strscalar("t"))
kv_strscalar("e", ""); (kv_strscalar("e") == "", rows(kv_strscalar("e")))
kv_numscalar("e", J(0, 0, .)); rows(kv_strscalar("e"))
kv_matrix("ms", 1); kv_numscalar("ms", 2); rows(kv_matrix("ms"))
kv_numscalar("ms")
kv_matrix("ms", (1, 2)); rows(kv_numscalar("ms"))
kv_numscalar("r(N)", 12); kv_numscalar("r(N)")
kv_numscalar("e(N)", 3); kv_numscalar("e(N)")
rows(kv_numscalar("s(x)"))
kv_numscalar("c(N)")
kv_numscalar("x[y]")
kv_strscalar("r(N)", "a")
kv_numscalar("s(x)", 1)
kv_numscalar("c(N)", 1)
kv_numscalar("x5", (1, 2))
kv_numscalar("x5", "a")
kv_strscalar("x5", 1)
end
display x5
* macros: globals, locals of the current level, r(), e() and s() texts, characteristics
vuro
kv_global("G", "hello"); kv_global("G")
kv_global("G", ""); kv_global("G") == ""
kv_global("_loc", "via global"); kv_local("loc")
kv_local("loc", "set"); kv_global("_loc")
kv_local("a" * 31, "ok"); kv_local("a" * 31)
kv_local("a" * 32) == ""
kv_local("a" * 32, "x")
kv_local("", "x")
kv_local("1x", "x")
kv_global("r(txt)", "rt"); kv_global("r(txt)")
kv_global("e(cmd)", "et"); kv_global("e(cmd)")
kv_global("s(sx)", "st"); kv_global("s(sx)")
kv_global("x[note]", "on x"); kv_global("x[note]")
kv_global("_dta[note]", "on data"); kv_global("_dta [ note ] ")
kv_global("nosuchvar[note]", "x")
kv_global("x[note")
kv_global("e(b)", "x")
kv_global("c(N)", "x")
kv_global("G", 1)
kv_global(1)
// c(): numbers, texts and unknown names
(c("N") == kv_nobs(), c("nosuch") == "", isstring(c("nosuch")), c("macrolen"))
c(1)
end
display "`loc'"
display r(txt) " " e(cmd) " " s(sx) " " r(N)
char list
