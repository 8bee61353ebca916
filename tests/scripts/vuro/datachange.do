* Clearing results, dropping and keeping, the object directory, temporary names, counters,
* and adding variables and observations
drop _all
set obs 5
generate a = _n
generate b = 10 * _n
generate str2 s = "x"
generate c = 0
vuro
// dropping and keeping variables by number or exact name
kv_dropvar(("b", "s")); kv_varname(1..kv_nvar())
kv_keepvar(2); kv_varname(1..kv_nvar())
kv_keepvar(J(1, 0, .)); (kv_nvar(), kv_nobs())
end
drop _all
set obs 5
generate a = _n
generate b = 10 * _n
vuro
kv_dropvar(J(1, 0, "")); kv_keepvar(.); kv_nvar()
kv_dropvar("a ")
kv_dropvar("b_")
kv_dropvar(2.6)
kv_dropvar(0)
kv_dropvar((1, .))
kv_dropvar(1i)
kv_dropvar((1 \ 2))
kv_dropvar(.a); (kv_nvar(), kv_nobs())
end
* observations: by number or range, by flags; failures leave the data as they were
drop _all
set obs 6
generate a = _n
vuro
kv_dropobsin((2, 4)); kv_data(., 1)'
kv_dropobsin((4, 2))
kv_dropobsin(0)
kv_dropobsin(4)
kv_dropobsin((1, 2, 3))
kv_dropobsin(2.4); kv_data(., 1)'
kv_keepobsin((1 \ 2 \ 1)); kv_data(., 1)'
kv_keepobsin(.); kv_nobs()
kv_dropobsin(J(0, 1, .)); kv_nobs()
kv_updata(0); kv_dropobsif((0 \ 0)); kv_updata()
kv_dropobsif((0 \ .)); kv_data(., 1)'
kv_keepobsif(.); kv_nobs()
kv_keepobsif((1, 2))
kv_keepobsif((1 \ 2))
kv_dropobsif(J(1, 1, 0) # (1 \ 1))
kv_dropobsin(.); kv_nobs()
kv_addobs(3); kv_keepobsin(J(0, 1, .)); kv_nobs()
end
* r(), e() and s() clearing; the estimation-sample marker goes with e()
drop _all
set obs 4
generate x = _n
generate y = x + mod(_n, 2)
quietly regress y x
vuro
kv_numscalar("r(k)", 1); kv_global("s(t)", "x")
(kv_nvar(), c("k"))
kv_rclear(); kv_sclear(); (rows(kv_numscalar("r(k)")), kv_global("s(t)") == "", kv_estversion())
kv_eclear(); (c("k"), rows(kv_matrix("e(b)")))
end
describe
* the directory of engine objects
vuro
kv_global("DIRA", "1"); kv_global("DIRB", "2"); kv_numscalar("dns", 1); kv_strscalar("dss", "a"); kv_matrix("dm", 1)
kv_dir("global", "macro", "DIR*")
kv_dir("global", "macro", "DIRA")
(kv_dir("global", "numscalar", "d*"), kv_dir("global", "strscalar", "d*"), kv_dir("global", "matrix", "d*"))
kv_local("loc1", "a"); kv_local("loc2", "b"); kv_dir("local", "macro", "loc*")
(rows(kv_dir("local", "matrix", "*")), cols(kv_dir("local", "matrix", "*")))
kv_rclear(); kv_numscalar("r(N)", 4); kv_numscalar("r(mean)", 2); kv_global("r(txt)", "a")
(kv_dir("r()", "numscalar", "*"), kv_dir("r()", "numscalar", "*", 1))
kv_dir("r()", "macro", "*", 1)
// the pattern is matched against the names; the adorned form is only how the list shows them
kv_global("e(cmd)", "mine"); kv_global("e(depvar)", "y")
kv_dir("e()", "macro", "c*", 1)
kv_dir("e()", "macro", "cmd", 1)
(rows(kv_dir("e()", "macro", "e(cmd)", 1)), rows(kv_dir("r()", "numscalar", "m*", 1)))
kv_eclear()
kv_dir("r()", "strscalar", "*")
kv_global("x[c1]", "a"); kv_global("x[c2]", "b"); kv_dir("char", "x", "c*")
kv_dir("locals", "macro", "*")
kv_dir("global", "macros", "*")
kv_dir("char", "two words", "*")
kv_dir("global", "macro", "*", "a")
kv_dir(1, "macro", "*")
end
* temporary names and counters
vuro
t = kv_tempname(2.6); (cols(t), t[1] != t[2], strlen(t[1])); t
(cols(kv_tempname(0)), cols(kv_tempname()), cols(kv_tempfilename(2)))
kv_tempname(-1)
kv_tempname("a")
n1 = kv_tempname(); n2 = kv_tempname(); n1 != n2
kv_updata(0); kv_updata(); kv_updata(.); kv_updata()
kv_updata(1)
end
tempname tn
display "`tn'"
display c(changed)
* adding variables and observations
drop _all
set obs 2
generate x = _n
vuro
kv_addvar("double", ("d1", "d2"))
kv_addvar(("int", "str5"), ("i", "s"))
kv_addvar(10, "s10")
(kv_vartype("d1"), kv_vartype("i"), kv_vartype("s"), kv_vartype("s10"))
kv_data(., ("d1", "i")); kv_sdata(., "s") == ("" \ "")
kv_addvar("double", ("a", "x"))
kv_nvar()
_kv_addvar("double", ("a2", "x"))
kv_addvar(245, "z")
kv_addvar("str0", "z")
kv_addvar("double", "1z")
kv_addvar(("byte", "int"), ("p", "q", "r"))
kv_addvar(1i, "z")
kv_addvar("byte", 1)
kv_addvar("byte", J(1, 0, ""))
kv_nvar()
kv_addobs(0); kv_addobs(0.4); kv_nobs()
kv_addobs(2); kv_nobs(); kv_data(., ("x", "d1"))
_kv_addobs(1.6)
kv_addobs(-1)
kv_addobs(.)
kv_addobs("a")
end
list
