set obs 3
generate a = _n
generate b = 2 * _n
generate str3 s = "x"
* varlist, if, in, weights and options
program define p1
    syntax varlist(min=2) [if] [in] [aweight fweight] [, Detail Level(integer 95) noLOG *]
    display `"varlist=[`varlist'] if=[`if'] in=[`in'] exp=[`exp'] weight=[`weight']"'
    display `"detail=[`detail'] level=[`level'] log=[`log'] options=[`options']"'
end
p1 a b
p1 a
capture p1 a
assert _rc == 102
p1 a b if a > 1 in 2/3 [w=a], det level(90) nolog foo(1 (2)) bar
p1 a b [fw=b], level(abc) log
p1 _all, nodetail
p1 a b, level(1.5) detail(3)
* variable types, varname and default=none
program define p2
    syntax [varname(numeric default=none)]
    display "varlist=[`varlist']"
end
p2
p2 a
p2 s
p2 a b
* required options and their messages
program define p3
    syntax , Level(integer) [Title(string) Sw Names(namelist max=2) Num(numlist ascending) V(varlist max=1)]
    display `"level=[`level'] title=[`title'] sw=[`sw'] names=[`names'] num=[`num'] v=[`v']"'
end
p3
p3, level(abc)
p3, level(3) title(" a  b ") sw names(x y) num(1/3) v(b)
p3, level(3) names(x y z)
p3, level(3) num(3 2)
p3, level(3) v(a b)
p3, level(3) v(nosuch)
* passthru, anything and the name element
program define p4
    syntax [anything(name=what id="thing")] [using/] [, Title(passthru) *]
    display `"what=[`what'] using=[`using'] title=[`title'] options=[`options']"'
end
p4 (a,b) "x y" using "f f.txt", ti(x y) other(1)
p4 (a]
p4 a = b
program define p5
    syntax name(local) [, *]
    display "namelist=[`namelist']"
end
p5 first
p5 1st
p5 a b
* new variables: varlist and typlist, kept only with generate
program define p6
    syntax newvarlist(max=2)
    display "varlist=[`varlist'] typlist=[`typlist']"
end
p6 c double d
assert `c(k)' == 3
program define p7
    syntax newvarname(generate)
end
p7 e
assert `c(k)' == 4 & missing(e)
program define p7b
    local typlist "stale"
    syntax [newvarlist]
    display "varlist=[`varlist'] typlist=[`typlist']"
end
p7b
p7b g
* an empty pattern accepts only nothing
program define p8
    syntax
    display "nothing given"
end
p8
p8 a
* errors in the pattern
program define p9
    syntax [=exp] [fweight]
end
p9
program define p10
    syntax varlist, Level(integer 5) Level2(integer
end
p10 a
program define p11
    syntax [fweight] [=exp]
end
p11
* parse matches local 0, or a quoted text, against clause descriptions set beforehand
program define p12
    local varlist "opt ex"
    local options "Detail"
    parse "`*'"
    display "varlist=[`varlist'] detail=[`detail']"
end
p12 a b, detail
p12 nosuch
program define p13
    local varlist "req new max(1)"
    parse
    display "varlist=[`varlist']"
end
p13 f
assert `c(k)' == 5 & missing(f)
