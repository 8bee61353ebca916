* Externals: creating, finding, listing, naming, copying and removing global matrices
vuro
function twice(x) return(2 * x)
p = crexternal("g1"); *p = 5; *findexternal("g1") + 1
crexternal("g1")
*findexternal("g1")
q = crexternal("g2"); (rows(*q), cols(*q))
eltype(*q)
*q = "text"; g2
v = valofexternal("g2"); v = "changed"; (g2, v)
valofexternal("nosuch")
(findexternal("nosuch") == NULL, findexternal("twice") == NULL)
(*findexternal("twice()"))(4)
findexternal("nosuch()") == NULL
(nameexternal(p), nameexternal(findexternal("twice()")), nameexternal(NULL), nameexternal(&p))
x1 = 1; t = crexternal("xa"); t = crexternal("xbc")
direxternal("x?")
rows(direxternal("*")) >= 4
(rows(direxternal("zz*")), cols(direxternal("zz*")))
rmexternal("xa"); rmexternal("xa"); rmexternal("nosuch")
direxternal("x*")
end
* names must be one valid name, given as a string scalar
vuro
crexternal("a b")
findexternal("a b")
rmexternal("a b")
valofexternal("a b")
findexternal("abcdefghijklmnopqrstuvwxyz0123456789()")
crexternal(1)
findexternal(("a", "b"))
rmexternal(1)
valofexternal(("a", "b"))
direxternal(1)
nameexternal((p, p))
nameexternal(1)
end
* versions, the running function's facts, swap and the limits of doubles
vuro
real scalar nargs(a, |b, c) return(args())
real scalar callers() return(callersversion())
(korviversion(), korvisetversion(), callers())
(nargs(1), nargs(1, 2), nargs(1, 2, 3))
byteorder()
korvisetversion(899.6); korvisetversion(); korvisetversion(1010)
korvisetversion(100); korvisetversion(); korvisetversion(1010)
korvisetversion(8.995)
korvisetversion(1011)
korvisetversion(.)
korvisetversion("a")
korvisetversion((900, 1000))
korvisetversion()
a = (1, 2 \ 3, 4); s = "text"; swap(a, s); a; s
(isfleeting(J(2, 2, 0)), isfleeting(a))
maxdouble() == 8.9884656743115785e+307
(mindouble() == -2 * maxdouble(), mindouble() < -maxdouble())
smallestdouble() == 2.2250738585072014e-308
(maxdouble() < ., smallestdouble() / 2 > 0)
end
* the missing-value convention follows the version set
vuro: korvisetversion(799)
display c(version)
vuro: korvisetversion(1010)
display c(version)
