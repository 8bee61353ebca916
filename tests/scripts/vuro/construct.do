* Construction and inspection built-ins: shapes, organisations and element types, identity and
* constant matrices, missing values of a type, diagonals and reshaping; each error line names
* the built-in
vuro
real scalar one() return(1)
void nothing() {}
struct pt { real scalar x }
f = &one(); g = &nothing(); s = &pt()
x = 5; p = &x; z = (1 + 2i, 3 - 4i \ 5, .); S = ("a", "bc" \ "", "d")
end
* rows, cols and length; a function reached through a pointer is no matrix
vuro
rows(J(3, 0, .)) + 10*cols(J(3, 0, .))
(rows(S), cols(S), length(S), length(J(0, 5, 1)))
rows(*f)
length(*f)
end
* orgtype and eltype of matrices and of functions
vuro
(orgtype(1), orgtype(J(1,0,.)), orgtype(J(0,1,.)), orgtype(J(0,0,.)), orgtype((1,2)), orgtype((1\2)))
(eltype(1), eltype(z), eltype(S), eltype(p), eltype(pt()))
(orgtype(*f), orgtype(*g), eltype(*f), eltype(*g), eltype(*s))
end
* the four class tests, isrealvalues, sizeof, sys_linkcount and favorspeed
vuro
(isreal(1), isreal(z), iscomplex(z), isstring(S), ispointer(p), ispointer(1))
(isrealvalues(1), isrealvalues(C(1)), isrealvalues((1, 2i)), isrealvalues(C(.)))
isrealvalues(S)
(sizeof(1), sizeof(J(2, 3, 0)), sizeof(J(2, 2, 0i)), sizeof(("ab", "c")))
y = 1; (sys_linkcount(y), sys_linkcount(y + 1))
// held by its name alone: 1 at the prompt, for an external in a function
// and for a function's own variable; a pointer to it counts once more
real scalar lcext() { external real scalar y; return(sys_linkcount(y)) }
real scalar lclocal() { real scalar z; z = 1; return(sys_linkcount(z)) }
(lcext(), lclocal())
py = &y; sys_linkcount(y)
favorspeed()
end
set vemofavor speed
vuro: favorspeed()
set vemofavor space
* I: square and rectangular; dimensions are truncated, refused below 0, missing or too large
vuro
I(2.7)
I(2, 3)
(rows(I(0)), cols(I(0)), rows(I(0, 4)), cols(I(0, 4)))
I(-1)
I(.)
I(2147483648)
I((1, 2))
I("a")
I(z)
I(2, -1)
I("a", 1)
end
* J: a value repeated, or a matrix repeated in blocks; the result has the value's type
vuro
J(2, 3, 7)
J(1, 2, 1 - 2i)
J(2, 2, (1, 2 \ 3, 4))
J(2, 3, "ab")
J(0, 3, 1)
(rows(J(0, 3, S)), cols(J(0, 3, S)), rows(J(2, 0, S)), cols(J(2, 0, S)))
J(2, 1, S)
before = sys_linkcount(y); q = J(2, 2, &y); sys_linkcount(y) - before
*q[2, 1]
u = J(1, 2, pt()); (eltype(u), orgtype(u))
J(2.9, 1.5, .a)
J(-1, 2, 0)
J(1, (1, 2), 0)
J("a", 1, 0)
J(1, 1, *f)
J(2147483647, 2, (1, 2 \ 3, 4))
J(100000, 100000, 0)
end
* J2: the value first; only real, complex and string values
vuro
J2(3, 2, 2)
J2("ab", 1, 2)
J2(1i, 1, 1)
J2(&x, 2, 2)
J2((1, 2), 2, 2)
J2(1, "a", 2)
J2(1, 1, -2)
end
* missingof and _fillmissing
vuro
(missingof(1), missingof((1, 2)))
missingof(z)
(missingof(S) == "", missingof(p) == NULL)
w = (1, 2 \ 3, 4); _fillmissing(w); w
t = S; _fillmissing(t); t == J(2, 2, "")
_fillmissing(1)
end
* diagonal of real and complex matrices
vuro
diagonal((1, 2, 3 \ 4, 5, 6))
diagonal(z)
rows(diagonal(J(0, 3, 0)))
diagonal(S)
end
* colshape and rowshape keep the order of the elements; the dimension must divide their count
vuro
colshape((1, 2, 3 \ 4, 5, 6), 2)
rowshape((1, 2, 3 \ 4, 5, 6), 3)
colshape(S, 1)
rowshape(z, 1)
(rows(colshape(J(0, 0, .), 0)), cols(colshape(J(0, 0, .), 0)))
colshape((1, 2, 3 \ 4, 5, 6), 4)
colshape(1, 0)
rowshape(1, .)
colshape(1, "a")
end
* _makesymmetric mirrors the lower triangle; complex matrices become Hermitian
vuro
A = (1, 2 \ 3, 4); _makesymmetric(A); A
B = (1 + 1i, 2 \ 3 - 2i, 4 + 3i); _makesymmetric(B); B
M = (1, 2 \ .a, 4i); _makesymmetric(M); M
_makesymmetric((1, 2, 3 \ 4, 5, 6))
_makesymmetric(S)
end
* epsilon: the spacing of doubles at the first element
vuro
(epsilon(1), epsilon(-8) / epsilon(1), epsilon(0), epsilon(.a))
epsilon((2, 3))
epsilon(J(0, 1, .))
epsilon("a")
end
