* QR with column pivoting: A P = Q R, Q applied without being formed and formed in place
vuro
function near(X, Y) { return(mreldif(X, Y) < 1e-13) }
function colperm(X, p) {
    Y = X
    for (j = 1; j <= cols(p); j++) Y[., j] = X[., p[j]]
    return(Y)
}
A0 = (1, 2, 3 \ 4, 5, 7 \ 7, 8, 8 \ 2, 0, 1); Z0 = A0 + 1i * (A0 :* A0 :/ 10)
H = A0; tau = p = .; _hqrdp_la(H, tau, p)
(rows(tau), cols(tau), rows(p), cols(p))
R = H[1::3, .]; for (i = 2; i <= 3; i++) for (j = 1; j < i; j++) R[i, j] = 0
X = colperm(A0, p); _hqrdmult(H, tau, X, 1); (near(X[1::3, .], R), mreldif(X[4, .], J(1, 3, 0)) < 1e-13)
_hqrdmult(H, tau, X, 0); near(X, colperm(A0, p))
Q = H; _hqrdq1(Q, tau); (near(Q * R, colperm(A0, p)), near(Q' * Q, I(3)))
H = A0; p = (0, 0, 1); _hqrdp_la(H, tau, p); p[1]
H = Z0; p = .; _hqrdp_la(H, tau, p); eltype(tau)
R = H[1::3, .]; for (i = 2; i <= 3; i++) for (j = 1; j < i; j++) R[i, j] = 0
Q = H; _hqrdq1(Q, tau); (near(Q * R, colperm(Z0, p)), near(Q' * Q, I(3)))
X = colperm(Z0, p); _hqrdmult(H, tau, X, 1); near(X[1::3, .], R)
end
* missing values make missing outputs and no error; empty shapes change nothing
vuro
H = (1, . \ 3, 4 \ 5, 6); p = .; _hqrdp_la(H, tau, p); (missing(H), missing(tau), p)
H = J(0, 0, 0); p = .; _hqrdp_la(H, tau, p); (rows(tau), cols(tau), rows(p), cols(p))
X = (1 \ .); _hqrdmult((1 \ 2), 1, X, 0); X'
X = J(0, 2, 0); _hqrdmult(J(0, 0, 0), J(1, 0, 0), X, 1); (rows(X), cols(X))
H = A0; p = .; _hqrdp_la(H, tau, p); X = J(4, 0, 0); _hqrdmult(H, tau, X, 1); (rows(X), cols(X))
Q = (1, 2 \ 3, 4); _hqrdq1(Q, (1, .)); missing(Q)
end
* errors: the pivots are checked before A is touched; a tau shorter than cols(H) is refused;
* LAPACK's own refusal (more reflectors than rows) is reported by its message and 3930
vuro
A = (1, 2 \ 3, 4 \ 5, 6); tau = p = .; _hqrdp_la(A, tau, (0, 2, 0))
A = (1, 2, 3 \ 4, 5, 6 \ 7, 8, 10); _hqrdp_la(A, tau, (0, 2, 0))
_hqrdp_la(A, tau, (0, 1))
_hqrdp_la((1, 2, 3 \ 4, 5, 6), tau, .)
_hqrdp_la(A, A, .)
_hqrdp_la(A, tau, (0 \ 1 \ 0))
A
H = A0; _hqrdp_la(H, tau, p)
X = A0; _hqrdmult(H, tau[1::2], X, 1)
_hqrdmult(H, tau, C(X), 1)
_hqrdmult(H, tau, X, (1, 1))
_hqrdmult(H, tau, X[1::3, .], 1)
_hqrdmult(H, tau, H, 1)
_hqrdq1(H, tau[1])
_hqrdq1(H, C(tau))
X = J(2, 1, 1); _hqrdmult(J(2, 3, 1), (1, 1, 1), X, 0)
Q = J(2, 3, 1); _hqrdq1(Q, (1, 1, 1))
end
* LU: the factors with their pivots, the inverse and the solver with the singularity rule
vuro
A0 = (2, 1, 1 \ 4, -6, 0 \ -2, 7, 2); B0 = (5, 1 \ -2, 0 \ 9, 3)
A = A0; p = b = .; _lud2_la(A, p, b)
L = A; U = A; for (i = 1; i <= 3; i++) for (j = 1; j <= 3; j++) {
    if (j > i) L[i, j] = 0
    else if (j == i) L[i, j] = 1
    else U[i, j] = 0
}
PA = A0; for (i = 1; i <= 3; i++) { t = PA[i, .]; PA[i, .] = PA[p[i], .]; PA[p[i], .] = t }
(p', b, near(L * U, PA))
A = (1, 2 \ 3, 4 \ 5, 6); _lud2_la(A, p, b); (rows(p), cols(p), A[1, 1])
A = (1, . \ 3, 4); b = 7; _lud2_la(A, p, b); (missing(A), p, b)
A = (2, 0 \ 0, 4); rc = .; _luinv_la(A, rc)
A
A = A0; _luinv_la(A, rc); (near(A * A0, I(3)), rc)
A = (1, 0 \ 0, 1e-20); _luinv_la(A, rc)
A
A = (1, 0 \ 0, 1e-20); _luinv_la(A, rc, 0); A[2, 2]
A = (1, 0 \ 0, 1e-20); _luinv_la(A, rc, .); missing(A)
A = (1, 0 \ 0, 1e-4); _luinv_la(A, rc, -1e-3); missing(A)
A = (1, 1 \ 1, 1); _luinv_la(A, rc, 0); missing(A)
A = (1 + 1i, 0 \ 0, 2i); _luinv_la(A, rc); A
A = (1, . \ 3, 4); rc = 7; _luinv_la(A, rc); (missing(A), rc)
A = J(0, 0, 0); rc = 7; _luinv_la(A, rc); rc
A = A0; B = B0; _lusolve_la(A, B); (near(A0 * B, B0), rows(A), cols(A))
A = A0 + 1i * I(3); B = C(B0); _lusolve_la(A, B); near((A0 + 1i * I(3)) * B, B0)
A = (1e-20, 0 \ 0, 1); B = (1 \ 1); _lusolve_la(A, B)
B'
A = A0; B = (1, 2 \ ., 4 \ 5, 6); _lusolve_la(A, B); (missing(B), rows(A))
A = J(0, 0, 0); B = J(0, 2, 0); _lusolve_la(A, B)
end
vuro
A = (1, 2 \ 3, 4); B = (1 \ 2 \ 3); _lusolve_la(A, B)
_lusolve_la(A, C((1 \ 2)))
_lusolve_la((1, 2, 3), B)
_lusolve_la(A, A)
_lusolve_la(A, (1 \ 2), (1, 2))
_luinv_la((1, 2, 3), rc)
_luinv_la(A, (1, 2))
_luinv_la(A, rc, "a")
_lud2_la(("a"), p, b)
_lud2_la(A, p, (1, 2))
_lud2_la(A, A, b)
A
end
* Cholesky: the lower triangle is read and the upper one set to zero; a matrix that cannot be
* factored comes back with its lower triangle missing, without an error
vuro
A = (4, 2 \ 2, 3); _cholesky(A); A
A = (4, 99 \ 2, 3); _cholesky(A); A
A = (1, 2 \ 2, 1); _cholesky(A); A
A = (., 0 \ 0, 1); _cholesky(A); A
H0 = (2, 1i \ -1i, 2); A = H0; _cholesky(A); (near(A * A', H0), A[1, 2] == 0)
A = J(0, 0, 0); _cholesky(A); (rows(A), cols(A))
_cholesky((1, 2, 3 \ 4, 5, 6))
_cholesky(("a"))
end
* invsym: the sweep inverse, rows of the order vector first, then the largest remaining
* diagonal; collinear rows come back as zeros
vuro
invsym((4, 2 \ 2, 3))
invsym((1, 1 \ 1, 1))
invsym((1, 1 \ 1, 1), 2)
invsym((1, 1 \ 1, 1), (2, 1))
invsym((4, 2 \ 99, 3))
invsym((-5, 0 \ 0, 2))
invsym(1e-30)
invsym((1, . \ ., 1))
invsym(J(0, 0, 0))
S0 = (4, 1, 2 \ 1, 3, 0 \ 2, 0, 5); near(invsym(S0) * S0, I(3))
A = S0; _invsym(A); near(A, invsym(S0))
A = (1, 2 \ 2, 4); _invsym(A, (2)); A
end
vuro
invsym((1, 1 \ 1, 1), (1, 1))
invsym((1, 1 \ 1, 1), 0)
invsym((1, 1 \ 1, 1), 3)
invsym((1, 1 \ 1, 1), (1, 2 \ 1, 2))
invsym((1, 1 \ 1, 1), (1, 2, 1))
invsym((1, 2, 3))
invsym((1 + 1i))
A = (1, 1 \ 1, 1); _invsym(A, .); A
end
