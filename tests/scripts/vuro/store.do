* Subscripted assignment: never a new shape or type; a failure leaves the target as it was
vuro
real rowvector none() { real rowvector r; return(r) }
e = none()
A = (1, 2, 3 \ 4, 5, 6 \ 7, 8, 9)
end
* A[i, j] = B: one element, a row, a column, everything
vuro
A[2, 3] = 60; A
A[2, .] = (40, 50, 60); A
A[., 1] = (-1 \ -4 \ -7); A
A[., .] = (1, 2, 3 \ 4, 5, 6 \ 7, 8, 9); A
A[2.9, 1] = 0; A[2, 1]
end
vuro
A[4, 1] = 5
A[1, 0] = 5
A[2, .] = (1 \ 2 \ 3)
A[., 2] = (1, 2, 3)
A[., .] = (1, 2 \ 3, 4)
A[1, 1] = (1, 2)
A[1, 1] = 1 + 2i
A[1, 1] = "a"
k = "1"; A[k, 1] = 0
A[|k|] = 0
v = (1, 2); v[k] = 0
A
end
* vector subscripts: B must fit the positions; repeated positions store again, the last wins
vuro
A[(1, 3), (1, 3)] = (10, 20 \ 30, 40); A
A[(1, 3), (1, 3)] = (1, 2, 3 \ 4, 5, 6)
A[(3, 3), .] = (0, 0, 0 \ 7, 8, 9); A
A[(1, 4), 1] = (0 \ 0)
A[(1, 2 \ 3, 4), 1] = 0
A[e, .] = (1, 2, 3)
A[e, e] = VOID; A
end
* V[i] = B
vuro
v = (1, 2, 3); v[2] = 20; v
v[(1, 1)] = (5, 6); v
v[.] = (7, 8, 9); v
v[(3, 1)] = (30, 10); v
w = (1 \ 2 \ 3); w[(3, 1)] = (30 \ 10); w
end
vuro
A[2] = 1
v[4] = 1
v[.] = (1, 2)
v[2] = (1, 2)
v[(1, 2)] = (1 \ 2)
v[(1, 2)] = (1, 2, 3)
w[(1, 2)] = (1, 2)
v
end
* A[|r|] = B
vuro
A = (1, 2, 3 \ 4, 5, 6 \ 7, 8, 9)
A[|2, 2 \ 3, 3|] = (0, 0 \ 0, 0); A
A[|1, 1|] = 100; A[1, 1]
A[|2, .|] = (-1, -2, -3); A
v[|2 \ 3|] = (-2, -3); v
v[|1|] = 1; v
end
vuro
A[|2, 2 \ 3, 3|] = (1, 2, 3 \ 4, 5, 6 \ 7, 8, 9)
A[|3, 1 \ 2, 1|] = 0
A[|1 \ 2|] = (1, 2)
A[|4, 4|] = 1
A[|1, 1 \ 1, 2|] = (1 + 1i, 2)
A
end
* the target as its own source is stored from a copy
vuro
B = (1, 2 \ 3, 4); B[., .] = B; B
B[(2, 1), (2, 1)] = B; B
s = ("a", "b"); s[(2, 1)] = s; s
end
* element types: complex takes real, pointers take structures' instances, strings only strings
vuro
C = (1 + 1i, 2); C[1, 2] = 3; C
C[1, 1] = .; C
C[|1, 1 \ 1, 2|] = (5, 6 + 1i); C
C[1, 1] = "a"
s[2] = "z"; s
s[2] = 1
p = (NULL, NULL); p[1] = &A; *p[1] == A
p[2] = 1
end
* structures: a member is stored in place, an instance copied deeply
vuro
struct pt { real scalar x; real rowvector y }
real scalar stx() {
    struct pt rowvector t
    struct pt scalar u
    t = pt(2)
    u.x = 3
    u.y = (1, 2)
    t[2] = u
    u.x = 4
    t[1].y = (7, 8, 9)
    t[1].y[2] = 80
    return(t[2].x * 1000 + t[1].y[2])
}
stx()
end
* a stacked target that is a temporary is refused; one reached through a pointer is stored
vuro
(1, 2)[1] = 5
(1, 2)[1, 1] = 5
(1, 2)[|1|] = 5
q = &v; (*q)[1] = -100; v
(*q)[1, 2] = -200; v
(*q)[|3|] = -300; v
end
