* The storage bridge to LAPACK and the in-place transpositions, in both settings of vemofavor:
* a round trip restores every shape exactly, a real matrix reads as its transpose in between
* (a 3 x 700 matrix needs an allocated bit set of visited positions, a 3 x 600 one does not)
vuro
function roundtrip(X) {
    Y = X; _testflopin(Y); ok = rows(Y) == cols(X) & cols(Y) == rows(X)
    if (eltype(X) == "real") ok = ok & Y == X'
    _testflopout(Y); return(ok & Y == X)
}
function transposes(X) {
    Y = X; _transposeonly(Y); ok = Y == transposeonly(X)
    Y = X; _transpose(Y); return(ok & Y == X')
}
function transposeonly(X) { return(conj(X')) }
function bridgecheck() {
    R = (1, 2, 3 \ 4, 5, 6); Z = R + 1i * (R :+ 10); W = runiform(3, 700); V = runiform(3, 600)
    (roundtrip(R), roundtrip(R'), roundtrip(Z), roundtrip(Z'), roundtrip((1, 2, 3)), roundtrip((1 \ 2)), roundtrip(W), roundtrip(V'))
    (roundtrip(J(0, 3, 0)), roundtrip(J(3, 0, 0i)), roundtrip(runiform(5, 5)), roundtrip(runiform(4, 4) + 1i * runiform(4, 4)))
    (transposes(R), transposes(Z), transposes(W), transposes(V), transposes(runiform(7, 7)), transposes(Z[1, .]))
    Y = R; _testflopin(Y); Y
    _testflopout(Y); Y
}
end
set vemofavor space
vuro
bridgecheck()
end
set vemofavor speed
vuro
bridgecheck()
end
set vemofavor space
* a transposition changes the shape; the conjugations leave missing elements missing
vuro
X = (1, 2, 3 \ 4, 5, 6); _transposeonly(X); X
X = (1, 2, 3, 4, 5); _transposeonly(X); (rows(X), cols(X))
X = J(0, 3, 0); _transpose(X); (rows(X), cols(X))
X = (1 + 2i, C(.) \ 3, 4i); _conj(X); X
X = (1 + 2i, 3 \ 4i, 5 - 1i); _transpose(X); X
X = (1, 2); _conj(X); X
end
* errors: strings and pointers are no numbers; nothing changes
vuro
S = ("a", "b"); _conj(S)
_transposeonly(S)
_transpose(&S)
_testflopin(S)
_testflopout((&S, &S))
S
end
