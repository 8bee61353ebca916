* _svd_la: the three jobs by argument count, the singular values descending, A consumed by jobs
* N and A and holding U's first columns after job O; reconstructions to rounding
vuro
function near(X, Y) { return(mreldif(X, Y) < 1e-13) }
function diag(v) {
    D = J(length(v), length(v), v[1] * 0)
    for (i = 1; i <= length(v); i++) D[i, i] = v[i]
    return(D)
}
A0 = (1, 2 \ 3, 4 \ 5, 6); Z0 = (1 + 1i, 2 \ 3, 4 - 2i \ 1i, 5)
A = A0; s = .; _svd_la(A, s)
s
(rows(A), cols(A))
A = A0; s = Vt = .; _svd_la(A, s, Vt)
(rows(A), cols(A), rows(Vt), cols(Vt), near(A * diag(s) * Vt, A0))
A = A0; U = s = Vt = .; _svd_la(A, U, s, Vt)
(rows(U), cols(U), rows(A), near(U[., 1::2] * diag(s) * Vt, A0), near(U' * U, I(3)))
A = Z0; _svd_la(A, U, s, Vt)
(eltype(U), eltype(Vt), eltype(s))
(near(U[., 1::2] * diag(s) * Vt, Z0), near(Vt * Vt', I(2)))
A = A0'; _svd_la(A, s); s'
end
* empty matrices call no routine: s is 0 x 1 and the singular vectors are the identity
vuro
A = J(3, 0, 0); _svd_la(A, U, s, Vt)
(rows(s), cols(s), U == I(3), rows(Vt), cols(Vt))
A = J(0, 2, 0i); _svd_la(A, s); (rows(s), cols(s))
end
* a missing value: status 1 and missing outputs, also where job O would refuse the shape
vuro
A = (1, . \ 3, 4 \ 5, 6); _svd_la(A, s); s'
A = (1, ., 3 \ 4, 5, 6); _svd_la(A, s, Vt)
(missing(A), missing(Vt), missing(s), rows(Vt))
A = (1, . \ 3, 4 \ 5, 6); _svd_la(A, U, s, Vt)
(missing(U), rows(U), missing(Vt), rows(A))
end
* errors come before anything is written
vuro
A = (1, 2, 3 \ 4, 5, 6); s = 7; _svd_la(A, s, Vt)
(rows(A), s)
_svd_la(A)
_svd_la(("a", "b"), s)
_svd_la(A, A)
_svd_la(A, s, s, Vt)
(rows(A), cols(A), s)
end
* _svd_2: the system's own decomposition; ginvr the generalised inverse built on it
vuro
A = A0; w = V = .; _svd_2(A, w, V)
(rows(A), cols(A), rows(w), cols(w), near(A * diag(w) * V', A0))
A = A0; _svd_la(A, s); (near(sum(w), sum(s)), near(sum(w :* w), sum(s :* s)))
A = (1e200, 0 \ 0, 1e200); _svd_2(A, w, V); w
A = J(0, 0, 0); _svd_2(A, w, V); (rows(w), cols(w), rows(V))
A = J(3, 0, 0); _svd_2(A, w, V); (rows(w), cols(w))
A = (1, 2, 3 \ 4, 5, 6); _svd_2(A, w, V)
_svd_2(A0, A0, V)
_svd_2(Z0, w, V)
_svd_2((1, . \ 2, 3), w, V)
(ginvr(0), ginvr(2))
near(ginvr(A0) * A0, I(2))
X = A0; G = ginvr(X); near(X, A0)
ginvr((1, 2 \ 2, 4))
ginvr(A0')
ginvr(Z0)
end
vuro
_ginvEditVal = 0.5; ginvr((1, 0 \ 0, .4))
_ginvEditVal = 0; ginvr((1, 0 \ 0, 1e-10))
end
* _symeigen_la: ascending eigenvalues in a row, eigenvectors in the columns when v is exactly 1;
* a real A is read from its upper triangle, a complex one from its lower
vuro
A = (2, 1 \ 1, 2); X = L = .; _symeigen_la(1, A, X, L)
L
(rows(A), cols(A), near(abs(X), J(2, 2, sqrt(.5))))
S0 = (4, 1, 2 \ 1, 3, 0 \ 2, 0, 5); A = S0; _symeigen_la(1, A, X, L)
(near(X * diag(L) * X', S0), near(X' * X, I(3)), L[1] < L[2] & L[2] < L[3])
A = S0; L0 = .; _symeigen_la(0, A, X, L0)
A = (4, 1, 2 \ 99, 3, 0 \ 99, 99, 5); _symeigen_la(0, A, X, L); near(L, L0)
X = 7; A = S0; _symeigen_la(2, A, X, L); X
H0 = (2, 1i \ -1i, 2); A = (2, 7 \ -1i, 2); _symeigen_la(1, A, X, L)
(L, near(X * diag(L) * X', H0))
A = J(0, 0, 0i); _symeigen_la(1, A, X, L); (rows(X), cols(X), rows(L), cols(L))
eltype(X)
A = (1, . \ ., 1); _symeigen_la(1, A, X, L)
(L, rows(A), missing(X))
end
vuro
_symeigen_la(1, S0, S0, L)
_symeigen_la((1, 1), S0, X, L)
_symeigen_la(1, (1, 2, 3), X, L)
_symeigen_la(1, ("a", "b" \ "c", "d"), X, L)
_symeigen_la(1, S0, X)
end
* _eigen_la: job 1 right vectors in columns, job 2 left vectors conjugate-transposed in rows,
* any other job (exactly compared) values only; rcond wanted when it is non-zero and not missing
vuro
A = (0, 1 \ -1, 0); V = w = .; _eigen_la(1, A, V, w, ., 0)
w
near((0, 1 \ -1, 0) * V, V * diag(w))
G0 = (1, 2, 0 \ -2, 1, 3 \ 0.5, 1, 4); A = G0; rc = 1; _eigen_la(2, A, V, w, rc, 0)
(rows(w), cols(w), rows(rc), near(V * G0, diag(w) * V), rc[1] > 0)
A = G0; V = 7; _eigen_la(1.5, A, V, w, ., 1); (V, rows(w), cols(w), rows(A))
A = G0 + 1i * I(3); _eigen_la(1, A, V, w, ., 0); near((G0 + 1i * I(3)) * V, V * diag(w))
A = G0 + 1i * I(3); _eigen_la(2, A, V, w, ., 0); near(V * (G0 + 1i * I(3)), diag(w) * V)
A = S0; _eigen_la(2, A, V, w, ., 0); (Im(V) == J(3, 3, 0), Im(w) == J(3, 1, 0))
A = J(0, 0, 0); rc = 1; _eigen_la(2, A, V, w, rc, 0); (rows(w), cols(w), rows(V), rows(rc), cols(rc))
A = (1, . \ 2, 3); rc = 1; _eigen_la(1.5, A, V, w, rc, 0)
(rows(w), cols(w), missing(w), missing(V), rows(rc), missing(rc))
A = (1, . \ 2, 3); rc = .; _eigen_la(1, A, V, w, rc, 0); (rc, rows(w), cols(w))
end
vuro
_eigen_la(1, G0, G0, w, ., 0)
_eigen_la(1, G0, V, V, ., 0)
_eigen_la((1 \ 1), G0, V, w, ., 0)
_eigen_la(1, (1, 2, 3 \ 4, 5, 6), V, w, ., 0)
_eigen_la(1, ("a"), V, w, ., 0)
_eigen_la(1, G0, V, w, (1, 2), 0)
(rows(G0), cols(G0))
end
