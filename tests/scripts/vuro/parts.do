* Re, Im, C and conj keep the convention of missing complex values
vuro
z = (1 + 2i, 3 - 4i \ ., 5); S = ("a", "b"); x = (1, 2)
end
vuro
Re(z)
Im(z)
(Re(x) == x, Im((1, .)))
C(.b) == C(.b, .b)
(Re(C(1, .)), Im(C(1, .)), Re(C(., 2)), Im(C(., 2)), Im(C(.b)))
C((1 \ 2), (3, 4))
C(1, J(2, 2, 5))
C(x)
C(z) == z
C((1, 2), (1, 2, 3))
C(S)
C(1, C(1))
C(S, 1)
conj(z)
z
conj(x)
Im((1 + 1i, C(.a)))
conj(C(1, .))
conj(S)
Re(S)
Im(S)
end
