* vec and vech into a given vector, the commutation, elimination and duplication matrices;
* hash1; Chebyshev series
vuro
A = (1, 2, 3 \ 4, 5, 6); B = (1, 2, 3 \ 4, 5, 6 \ 7, 8, 9)
v = J(6, 1, 0); _vec_u(A, v); v'
v = J(6, 1, 0); _vech_u(B, v); v'
z = J(4, 1, 0i); _vec_u((1 + 1i, 2 \ 3, 4 - 2i), z); z
z = J(3, 1, 0i); _vech_u((1 + 1i, 2 \ 3, 4 - 2i), z); z
v = J(0, 1, 0); _vec_u(J(0, 3, 0), v); (rows(v), cols(v))
_vech_u(J(0, 0, 0), v); (rows(v), cols(v))
end
vuro
_vec_u(A, J(6, 1, 0i))
_vec_u(A, J(1, 6, 0))
_vec_u(A, J(5, 1, 0))
_vec_u(A, J(2, 3, 0))
_vec_u(("a", "b"), J(2, 1, ""))
_vec_u(A, 1::6)
_vech_u(B, J(1, 6, 0))
_vech_u(A, J(6, 1, 0))
_vech_u(B, J(5, 1, 0))
_vec_u(&A, J(1, 1, &A))
end
* each filler writes its ones and keeps every other element
vuro
K = J(6, 6, 0); _kmatrix_u(K, 2, 3); K
K = J(6, 6, 7); _kmatrix_u(K, 2.7, 3); K
L = J(3, 4, 0); _lmatrix_u(L, 2); L
D = J(4, 3, 0); _dmatrix_u(D, 2); D
X = (1, 2, 3 \ 4, 5, 6); K = J(6, 6, 0); _kmatrix_u(K, 2, 3); v = J(6, 1, 0); _vec_u(X, v); w = J(6, 1, 0); _vec_u(X', w); K * v == w
S = (1, 2, 3 \ 2, 4, 5 \ 3, 5, 6); L = J(6, 9, 0); _lmatrix_u(L, 3); D = J(9, 6, 0); _dmatrix_u(D, 3)
v = J(9, 1, 0); _vec_u(S, v); h = J(6, 1, 0); _vech_u(S, h); (L * v == h, D * h == v)
_kmatrix_u(J(5, 5, 0), 2, 3)
_kmatrix_u(J(6, 5, 0), 2, 3)
_kmatrix_u(J(6, 6, 0), (2, 3), 3)
_kmatrix_u(J(6, 6, 0i), 2, 3)
_lmatrix_u(J(3, 3, 0), 2)
_dmatrix_u(J(4, 3, 0), "a")
end
* hash1: the bytes of every element in storage order, as 1 to 4294967296 or 1 to n
vuro
(hash1("abc"), hash1("abc", 100), hash1(("a", "bc")) == hash1("abc"), hash1(""), hash1(J(0, 0, .)))
(hash1(1), hash1(1, ., 1), hash1(1, 1000), hash1(1, ., 2) == hash1(1), hash1(1, ., .) == hash1(1))
(hash1((1, 2, 3), 1), hash1(1 + 2i) != hash1(1), hash1((1, 2)) == hash1((1 \ 2)), hash1((1, 2)) != hash1((2, 1)))
x = hash1((1, 2, 3), 10.9); (x >= 1 & x <= 10, x == hash1((1, 2, 3), 10))
p = &A; hash1(p) == hash1(&A)
hash1(1, 0)
hash1(1, 2^31)
hash1(1, -1)
hash1(1, (1, 2))
hash1(1, "a")
hash1(1, ., 3)
hash1(1, ., "a")
end
* Chebyshev series on [a, b]: Clenshaw's recurrence, the first coefficient halved
vuro
chebyeval((0, 0, 1), -1, 1, .5)
chebyeval(2, 0, 1, (0, .25, 1))
chebyeval((0, 1), -1, 1, (-1, -.5, 0, .75, 1))
chebyeval((1, 2, 3), 0, 1, (0 \ 1 \ -.01 \ 1.01 \ . \ .a))
(chebyeval((0, 1), 1, 1, 1), chebyeval((0, 1), 2, 1, 1.5), chebyeval((0, 1), ., 1, 0), chebyeval((0, .), 0, 1, 0))
chebyeval(J(1, 0, .), 0, 1, 1)
chebyeval((1, 2), 0, 1, J(0, 3, .))
chebyeval((1 \ 2), 0, 1, 1)
chebyeval((1, 2), (0, 1), 1, 1)
chebyeval((1, 2), 0, 1, "a")
chebyeval((1, 2), 0, 1i, 1)
end
