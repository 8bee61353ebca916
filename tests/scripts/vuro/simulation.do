* ghalton: the radical-inverse sequence of a base after u; the argument faults
vuro
ghalton(4, 2, 0)'
mreldif(ghalton(2, 3, 0)', (1/3, 2/3)) < 1e-15
ghalton(3, 2, .75)'
ghalton(2, 10, .3)'
ghalton(2.9, 5, 0)'
ghalton(0, 2, 0)
ghalton(2, 1, 0)
ghalton(2, 0, 0)
ghalton(2, 2.5, 0)
ghalton(2, 2, 1)
ghalton(2, 2, -.1)
ghalton(J(0, 1, .), 2, 0)
ghalton(2, J(0, 1, .), 0)
ghalton((1, 2), 2, 0)
ghalton(2, 2, (0, 0))
ghalton("2", 2, 0)
end
* _ghk: the six pointers of the default level, the bivariate probability and its factor
vuro
r = _ghk((0, 0), (1, .3 \ .3, 1), (1, 2, 100, 0, 0, 1))
cols(r)
*r[1]
*r[2]
(*r[3], *r[4])
(rows(*r[5]), cols(*r[5]), cols(*r[6]))
r = _ghk((0, 0), (1, .3 \ .3, 1), J(1, 0, .))
(cols(r), (*r[1])[2])
(cols(_ghk((0, 0), (1, .3 \ .3, 1), (0))), cols(_ghk((0, 0), (1, .3 \ .3, 1), (2, 2, 5))))
r = _ghk((0, 0, 0), (1, .3, 0 \ .3, 1, 0 \ 0, 0, 1), (2, 2, 4, 0, 1))
*r[7]
end
* _ghk: early outcomes and the one-dimensional case
vuro
*_ghk((-60, 0), (1, 0 \ 0, 1), J(1, 0, .))[1]
*_ghk((1, 2), (0, 0 \ 0, 0), (1, 2, 10, 0, 0, 2))[1]
r = _ghk((.5, 1), (1, 0 \ 0, 0), (1, 2, 10, 0, 0, 2))
(*r[1], *r[3], *r[4])
abs((*r[1])[1] - normal(.5)) < 1e-15
*_ghk((.5, 1), (1, 0 \ 0, 0), (1, 2, 10, 0, 0, 1))[5]
end
* _ghk's factor of V is the engine's Cholesky, bit for bit
vuro
A = J(8, 8, 0)
for (i = 1; i <= 8; i++) for (j = 1; j <= 8; j++) A[i, j] = mod(i * 7 + j * 13, 11) / 7 - .6
V = A * A' + I(8)
C = V; _cholesky(C)
r = _ghk(J(1, 8, 0), V, (1, 2, 10, 0, 0, 0))
(*r[2] == C, rows(*r[2]))
end
* _ghk: given draws, pseudo-random draws and the argument faults
vuro
U = (.5 \ .25 \ .75)
r = _ghk((0, 0), (1, .3 \ .3, 1), (1, 4), U)
(*r[1])[2]
r = _ghk((0, 0), (1, .3 \ .3, 1), (0, 3, 20))
(*r[1])[2]
_ghk((0, 0), (1, .3 \ .3, 1), (1, 4))
_ghk((0, 0), (1, .3 \ .3, 1), (2, 2), U)
_ghk((0, 0), (1, .3 \ .3, 1), (3))
_ghk((0, 0), (1, .3, 0 \ .3, 1, 0), (1))
_ghk((0, 0, 0), (1, .3 \ .3, 1), (1))
_ghk((0, 0), (1, . \ ., 1), (1, 2, 10, 0, 0, 1))
_ghk((0, 0), (1, .3 \ .3, 1), (1, 2, 0))
_ghk((0, 0), (1, .3 \ .3, 1), (1, 5))
_ghk((0, 0), (1, .3 \ .3, 1), (1, 4), J(0, 1, .))
_ghk((0, 0, 0), I(3), (1, 4), (.5 \ .5))
_ghk(("a", "b"), (1, .3 \ .3, 1), (1))
_ghk((0, 0), (1, .3 \ .3, 1), (1, 4), ("a" \ "b"))
end
* _2x2: four first elements; an empty or non-real argument is refused
vuro
_2x2(1, 2, 3, 4)
_2x2((5, 6), 2, 3, (4 \ 9))
_2x2(1, J(0, 0, .), 3, 4)
_2x2(1, 2, "3", 4)
end
* i_xtgm_increment_index: the last digit turns fastest and the targets follow T's rows
vuro
T = (10, 1 \ 20, 2 \ 30, 3)
idx = (1, 3); A = (0, 0); B = (0, 0)
i_xtgm_increment_index(idx, 2, 3, &A, &B, T)
(idx, A, B)
idx = (3, 3)
i_xtgm_increment_index(idx, 2, 3, &A, &B, T)
(idx, A, B)
i_xtgm_increment_index(idx, 0, 3, &A, &B, T)
i_xtgm_increment_index(idx, 3, 3, &A, &B, T)
i_xtgm_increment_index(idx, 2, 4, &A, &B, T)
i_xtgm_increment_index(idx, 2, 3, &A, NULL, T)
i_xtgm_increment_index(idx, 2, 3, &A, &B, T[., 1])
idx = (-2, 1)
i_xtgm_increment_index(idx, 2, 3, &A, &B, T)
i_xtgm_increment_index(idx, 1, 3, &A, &B, T)
(idx, A, B)
end
