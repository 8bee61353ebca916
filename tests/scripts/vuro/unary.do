* Transpose, not and negation
vuro
A = (1, 2, 3 \ 4, 5, 6); s = ("ab", "c" \ "d", ""); z = (1 + 2i, 3 - 4i); p = (&A, NULL)
real rowvector none() { real rowvector r; return(r) }
e = none()
struct pt { real scalar x }
real scalar trx() {
    struct pt rowvector t
    struct pt colvector u
    t = pt(2)
    t[2].x = 5
    u = t'
    u[2].x = 7
    return(t[2].x * 10 + u[2].x)
}
t = pt(2)
end
* transpose: the counts swap, complex values are conjugated, other types keep their elements
vuro
A'
(1, 2, 3)'
z'
(1 + 2i, .)'
(1 + 2i \ . \ 3)'
s'
q = (p')[1]; *q == A
(p')[2] == NULL
(A' * A)'
(A')'
A
// structures are copied deeply: the transpose's instances are its own
trx()
end
* a square matrix, and shapes without elements: a 0 x 3 becomes 3 x 0
vuro
c = (1 + 2i, 3 \ 4, 5 - 6i); c'
(c')' == c
A[e, .]' == (A')[., e]
A[e, .]' == A[e, .]
end
* not: 1 for zero, 0 for everything else (missing included); real only
vuro
!(0, 1, -2, .)
!(.a \ 0)
!0
!!5
!s
!z
!p
!t
end
* negation: missing values become "."; strings, pointers and structures are refused
vuro
-(1, -2 \ .a, 0)
-.a
-0
-z
-(1e308 \ -1e308)
-s
-p
-t
end
