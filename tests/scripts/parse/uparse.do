* _parse works on local macros of the running program
program define t
    local src "x, p2(b) p1(a) p1(c)"
    _parse combine d : src
    display "combine:  [`d']"
    local src "(reg y x, robust level(95)) (reg y z) if w>0, level(90)"
    _parse expand s1 s2 : src, common(Level())
    display "expand:   [`s1_n'] [`s1_1'] [`s1_2'] [`s2_if'] [`s2_op'] [`s2_in']"
    _parse canonicalize d : s1 s2
    display "canon:    [`d']"
    local src "a b || c d if z"
    _parse expand s1 s2 : src
    display "pieces:   [`s1_n'] [`s1_1'] [`s1_2']"
    local src "a(1,2) b, c"
    _parse comma b a : src
    display "comma:    [`b'] [`a']"
    local src "x, l(90) lev(95)"
    _parse combop d : src, option(Level) rightmost
    display "combop:   [`d']"
    local src "y, eq(a b = . c ...)"
    _parse factor d : src, option(eq)
    display "factor:   [`d']"
    local src "y, pstar(2 z)"
    _parse factordot d : src, n(4)
    display "dot:      [`d']"
    local src "1 = 3 ..."
    _parse expandarg d : src, option(x) n(5)
    display "expandarg:[`d']"
    local src ""
    _parse expand s1 s2 : src
    display "empty:    [`s1_n']"
    local src "(a) in 1/2 if z [fw=1], x"
    _parse expand s1 s2 : src, gweight
    display "weight:   [`s1_n'] [`s1_1'] [`s2_in'] [`s2_if'] [`s2_wt'] [`s2_op']"
    local src "a if (z[1]) [aw=w]"
    _parse expand s1 s2 : src
    display "noweight: [`s1_n'] [`s1_1'] [`s2_if']"
    local src "if z [fw=1]"
    _parse expand s1 s2 : src
    display "ifpiece:  [`s1_n'] [`s1_1'] [`s2_if']"
end
t
* failures
program define bad
    args which
    local src "1 = 3 ..."
    if `which' == 1 _parse expandarg d : src, option(x)
    if `which' == 2 _parse bogus d : src
    if `which' == 3 _parse combine d src
    if `which' == 4 _parse combine abcdefghijabcdefghijabcdefghijabc : src
    local src "if a if b"
    if `which' == 5 _parse expand s1 s2 : src
    local src "(a"
    if `which' == 6 _parse expand s1 s2 : src
    if `which' == 7 _parse canonicalize d : none s2
end
forvalues i = 1/7 {
    capture noisily bad `i'
    display "r(" _rc ")"
}
