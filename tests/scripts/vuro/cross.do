* cross products X'WZ: the forms by argument count, the constant columns, rows with a missing
* value left out, the symmetric path when X and Z are one object
vuro
X = (1, 2 \ 3, 4); Z = (1, 0, 2 \ 2, 1, 1)
cross(X, X)
cross(X, 1, X, 1)
cross(X, 1, X, 0)
cross(X, Z)
cross(X, 1, Z, 1)
cross(X, (2 \ 3), Z)
cross(X, 3, X)
cross(X, (0, 0), X)
cross(X, (1 \ .), X)
cross(2, (1, 2 \ 3, 4 \ 5, 6))
cross(., (1, 2 \ 3, 4 \ 5, 6))
cross((1, 2 \ . , 4 \ 5, 6), (1 \ 1 \ 1))
M = (1, . \ 3, 4); cross(M, M)
M = (1e200, 1 \ 1, 2); cross(M, M)
cross(J(0, 2, 0), 1, J(0, 3, 0), 1)
Y = X; cross(X, Y) == cross(X, X)
cross(J(0, 2, 0), 1, J(0, 2, 0), 1)
end
* quadcross carries each sum with its compensation; cross does not
vuro
(quadcross(1, (1e16 \ 1 \ -1e16)), cross(1, (1e16 \ 1 \ -1e16)))
V = (1e16, 1 \ 1, 1 \ -1e16, 1); quadcross(V, V)
quadcross(V, 1, (1 \ 1 \ 1), V, 0)
quadcross(V, (1 \ 2 \ 3), V) == cross(V, (1 \ 2 \ 3), V)
end
* crossdev: deviations from the given means; the constant's deviation is 1 less the extra
* element of the mean vector when there is one
vuro
crossdev((1 \ 3), 2, (1 \ 3), 2)
crossdev((1 \ 3), 0, (1 \ 3), 0)
crossdev((1 \ 3), 1, 2, (1 \ 3), 1, 2)
crossdev((1 \ 3), 1, (2, .5), (1 \ 3), 1, (2, .5))
crossdev((1 \ 3), 1, (2, .5), (1 \ 3) :+ 0, 1, (2, .5))
crossdev((1 \ 3), 2, 2, (1 \ 3), 2)
crossdev((1 \ 3), ., (1 \ 3), 0)
quadcrossdev(X, (1, 1), Z, (0, 0, 0)) == crossdev(X, (1, 1), Z, (0, 0, 0))
end
vuro
cross((1, 2 \ 3, 4 \ 5, 6), (1, 2 \ 3, 4 \ 5, 6 \ 7, 8))
cross(X, (1, 2 \ 3, 4), X)
cross(X, (1, 2), X, 0)
cross(X, 1, 1, X, 1, 1)
cross(X)
cross(C(X), X)
cross(("a", "b"), X)
crossdev(X, (1 \ 1), X, (1 \ 1))
crossdev(X, (1, 1, 1), X, (1, 1, 1))
crossdev(X, 0, (1, 1, 1), X, 0, (1, 1, 1))
end
* _fft and _invfft: the positive exponent forward, the inverse divided by n with parts that are
* tiny beside the vector set to exactly 0; lengths that are powers of 2 only
vuro
h = C((1, 0, 0, 0)); _fft(h); h
h = C((0, 1, 0, 0)); _fft(h); mreldif(h, (1, 1i, -1, -1i)) < 1e-15
h = C((4, 0, 0, 0)); _invfft(h); h
Im(h)
h = (1 + 2i \ 3 - 1i \ .5i \ 2 \ 0 \ 1 \ -1i \ 4); g = h; _fft(g); _invfft(g); mreldif(g, h) < 1e-15
h = C(3 + 1e-20i); _invfft(h); (Re(h), Im(h))
// an empty vector of either shape is left as it is by both transforms
h = C(J(1, 0, 0)); _fft(h); (rows(h), cols(h))
h = C(J(1, 0, 0)); _invfft(h); (rows(h), cols(h))
h = C(J(0, 1, 0)); _invfft(h); (rows(h), cols(h))
h = C(J(0, 1, 0)); _fft(h); (rows(h), cols(h))
h = (1, C(.), 3, 4); _fft(h); h
end
vuro
_fft(C((1, 2, 3)))
_fft(C((1, 2 \ 3, 4)))
_fft(C(J(0, 0, 0)))
_fft((1, 0))
_invfft(("a", "b"))
end
