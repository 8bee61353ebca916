* The mixed-effects GLM built-ins on hand-worked fixtures, each against the same arithmetic
* written out in Vuro, and the faults that change nothing.
vuro
// i_xtgm_bbsetup: level k's row ID[r, k] of the matrix P[L + 1 - k] points to, q[k] wide.
M1 = (1, 2 \ 3, 4 \ 5, 6); M2 = (10 \ 20 \ 30 \ 40)
P = (&M2 \ &M1); ID = (1, 3 \ 2, 4); out = J(1, 3, 0)
i_xtgm_bbsetup(out, (2, 1), P, ID, 2, 2)
out
i_xtgm_bbsetup(out, (2, 1), (NULL \ &M1), ID, 2, 2)
i_xtgm_bbsetup(out, (2, 1), P, (1, 3 \ 4, 4), 2, 2)
i_xtgm_bbsetup(out, (2, 2), P, ID, 2, 2)
i_xtgm_bbsetup(out, (2, 1), P, ID, 2, 3)
i_xtgm_bbsetup(J(1, 2, 0), (2, 1), P, ID, 2, 2)
out
// i_xtgm_update_Zgamma: f = 0 is V's block times g; f set walks the column types: 1 a
// continuous column, m >= 2 a level number picking g[o + level], 0 a continuous column that
// does not advance the offset.
V = (1, 2, .5, 3, 1 \ 2, 3, -1, 1, 1 \ 0, 1, 2, 2, 1)
Zg = J(3, 2, 7)
i_xtgm_update_Zgamma(Zg, 2, V, 1, 3, 2, 0, (1), 0, (1 \ 2 \ -1))
Zg[., 2] == V[., 2..4] * (1 \ 2 \ -1)
g = (10 \ 1 \ 2 \ 3 \ 100)
i_xtgm_update_Zgamma(Zg, 1, V, 2, 3, 1, 0, (1, 3, 0, 1), 1, g)
Zg[., 1]' == (7, 10 * 2 + g[1 + 3] + 100 * -1 + 100 * 1, 0 + g[1 + 1] + 100 * 2 + 100 * 2)
i_xtgm_update_Zgamma(Zg, 1, V :+ (0, 2, 0, 0, 0), 1, 3, 1, 0, (1, 3, 0, 1), 1, g)
i_xtgm_update_Zgamma(Zg, 1, V, 2, 3, 1, 0, (1, 3, 0, 1), 1, g[1..4])
i_xtgm_update_Zgamma(Zg, 3, V, 2, 3, 1, 0, (1), 0, g)
i_xtgm_update_Zgamma(Zg, 1, V, 2, 3, 1, "a7", (1), 0, g)
// i_xtgm_get_gamma: level 2's effects from the standardised u_2 and u_1, through Z_2's own
// block and the upper triangle of Z_1's block; level 1 alone is a + Z_1 u_1.
Z1 = (9, 9 \ 1, 2 \ 3, 4 \ 9, 9); Z2 = (1, 0, 2, 1 \ 0, 1, 1, 3 \ 5, 5, 5, 5)
u1 = (.5 \ -1); u2 = (2 \ 1); U = (&u1 \ &u2); Zp = (&Z1 \ &Z2)
r = i_xtgm_get_gamma((1 \ 1), (2, 1), (3, 2), 2, U, (2, 2), Zp)
Ut = Z1[2..3, .]; Ut[2, 1] = 0
mreldif(r, (1 \ 1) + Z2[1..2, 1..2] * (u2 - Z2[1..2, 3..4] * Ut * u1)) < 1e-15
i_xtgm_get_gamma((1 \ 1), (2, 1), (3, 2), 1, U, (2, 2), Zp) == (1 \ 1) + Z1[2..3, .] * u1
i_xtgm_get_gamma((1 \ 1), (2, 1), (3, 2), 2, (NULL \ &u2), (2, 2), Zp)
i_xtgm_get_gamma((1 \ 1 \ 1), (2, 1), (3, 2), 2, U, (2, 2), Zp)
i_xtgm_get_gamma((1 \ 1), (2, 1), (3, 3), 2, U, (2, 2), Zp)
i_xtgm_get_gamma((1 \ 1), (4, 1), (5, 2), 2, U, (2, 2), Zp)
i_xtgm_get_gamma((1 \ 1), (2, 1), (3, 2), 3, U, (2, 2), Zp)
// i_xtgm_get_G: sum e_i y_i (the offset in the first column), then with the last column the
// family's b terms, less half the penalty |Lambda u|^2.
y = (1 \ 0 \ 1 \ 3); o = (.1 \ .2 \ .3 \ .4); E = (.5, 1 \ -.5, 2 \ 1, 0 \ 2, 1); u = (1 \ 2)
Lam = (1, .5 \ 0, 2); pen = (Lam * u)' * (Lam * u) / 2
eta = o + E[., 1] + E[., 2]
mreldif(i_xtgm_get_G(y, o, E, u, 2, 4, 2, 1, Lam, "logistic", (.)), (E[2..4, 1] + o[2..4])' * y[2..4] - pen) < 1e-15
mreldif(i_xtgm_get_G(y, o, E, u, 2, 4, 2, 2, Lam, "logistic", (. \ 5)), E[2..4, 2]' * y[2..4] - sum(ln(1 :+ exp(eta[2..4]))) - pen) < 1e-15
mreldif(i_xtgm_get_G(y, o, E, u, 2, 4, 2, 2, Lam, "logistic", (2 \ 3 \ 4 \ 5)), E[2..4, 2]' * y[2..4] - sum((3 \ 4 \ 5) :* ln(1 :+ exp(eta[2..4]))) - pen) < 1e-15
mreldif(i_xtgm_get_G(y, o, E, u, 1, 4, 2, 2, Lam, "poisson", (.)), E[., 2]' * y - sum(exp(eta)) - pen) < 1e-15
i_xtgm_get_G(y, o, E, u, 2, 5, 2, 2, Lam, "logistic", (.))
i_xtgm_get_G(y, o, E, u, 2, 4, 2, 3, Lam, "logistic", (.))
i_xtgm_get_G(y, o, E, u, 2, 4, 2, 2, Lam, "logistic", (2 \ 3))
i_xtgm_get_G(y, o, E, (1), 2, 4, 2, 2, Lam, "logistic", (.))
i_xtgm_get_G(y, o, E, u, 2, 4, 2, 2, Lam, 1, (.))
// i_xtgm_setZaugZb: the group's rows of Z over q zero rows, p + 1 columns; Zb = Z b.
Zv = (1, 2 \ 3, 4 \ 5, 6 \ 7, 8); b = (1, -1)
Zaug = Zb = "replaced"
i_xtgm_setZaugZb(Zaug, Zb, 2, 3, 2, 3, Zv, b)
Zaug
Zb'
i_xtgm_setZaugZb(Zaug, Zb, 0, 3, 2, 3, Zv, b)
(rows(Zaug), cols(Zaug))
i_xtgm_setZaugZb(Zaug, Zb, 0, 0, 2, 3, Zv, b)
i_xtgm_setZaugZb(Zaug, Zb, 0, 3, 2, 5, Zv, b)
i_xtgm_setZaugZb(Zaug, Zb, 0, 3, 2, 3, Zv, (1))
i_xtgm_setZaugZb(Zaug, Zaug, 0, 3, 2, 3, Zv, b)
i_xtgm_setZaugZb(Zaug, Zb, 0, 3, 2, 3, Zv, Zaug)
// i_xtgm_get_mu_and_V: E's first columns times sigma, its last (y - mu) / sigma; X and y by
// data row, zb by group row.
X = (.1 \ .2 \ .3 \ .4); yv = (0 \ 1 \ 1 \ 0); zb = (.5 \ -.5)
E = (1, 2, 0 \ 3, 4, 0)
i_xtgm_get_mu_and_V(E, 2, 3, yv, X, zb, "logistic", (.))
mu = (1 :/ (1 :+ exp(-(X[2..3] + zb)))); sd = sqrt(mu :* (1 :- mu))
mreldif(E, ((1, 2 \ 3, 4) :* sd, (yv[2..3] - mu) :/ sd)) < 1e-15
E = (1, 2, 0 \ 3, 4, 0)
i_xtgm_get_mu_and_V(E, 2, 3, yv, X, zb, "logistic", (4 \ 5 \ 6 \ 7))
mu = (5 \ 6) :* (1 :/ (1 :+ exp(-(X[2..3] + zb)))); sd = sqrt(mu :* (1 :- mu :/ (5 \ 6)))
mreldif(E, ((1, 2 \ 3, 4) :* sd, (yv[2..3] - mu) :/ sd)) < 1e-15
E = (1, 2, 0 \ 3, 4, 0)
i_xtgm_get_mu_and_V(E, 2, 3, yv, X, zb, "poisson", (.))
mu = exp(X[2..3] + zb); sd = sqrt(mu)
mreldif(E, ((1, 2 \ 3, 4) :* sd, (yv[2..3] - mu) :/ sd)) < 1e-15
i_xtgm_get_mu_and_V(E, 3, 5, yv, X, zb, "poisson", (.))
i_xtgm_get_mu_and_V(E, 2, 3, yv, X, (1), "poisson", (.))
i_xtgm_get_mu_and_V(E, 2, 3, yv, X, zb, "logistic", (4 \ 5))
i_xtgm_get_mu_and_V(E, 2, 3, yv, X, zb, "logistic", J(0, 1, .))
// i_xtgm_finishZaug: R's rows below row r0 with -R b in column c0, then the split.
Zaug = (1, 2, 3 \ 4, 5, 6 \ 0, 0, 0 \ 0, 0, 0)
Z1 = Z2 = .
i_xtgm_finishZaug(Z1, Z2, Zaug, (1, 0 \ 2, 3), (1, 2), 2, 3)
Zaug
(Z1, Z2) == Zaug
i_xtgm_finishZaug(Z1, Z2, Zaug, J(0, 3, 0), (1, 2, 3), 0, 1)
(cols(Z1), cols(Z2), Z1 == Zaug)
i_xtgm_finishZaug(Z1, Z2, Zaug, (1, 0 \ 2, 3), (1, 2), 3, 3)
i_xtgm_finishZaug(Z1, Z2, Zaug, (1, 0 \ 2, 3), (1, 2), 2, 4)
i_xtgm_finishZaug(Z1, Z2, Zaug, (1, 0 \ 2, 3), (1), 2, 3)
i_xtgm_finishZaug(Z1, Zaug, Zaug, (1, 0 \ 2, 3), (1, 2), 2, 3)
// i_xtgm_cpyin: A from row s in the first columns, B's rows beside it.
D = J(4, 4, 0)
i_xtgm_cpyin(D, 2, (1, 2 \ 3, 4), (5, 6 \ 7, 8))
D
i_xtgm_cpyin(D, 3, (1, 2 \ 3, 4), (5, 6 \ 7, 8 \ 9, 9))
D[3..4, .] == (1, 2, 5, 6 \ 3, 4, 7, 8)
i_xtgm_cpyin(D, 4, (1, 2 \ 3, 4), (5, 6 \ 7, 8))
i_xtgm_cpyin(D, 1, (1, 2 \ 3, 4), (5, 6, 7 \ 8, 9, 9))
i_xtgm_cpyin(D, 1, (1, 2 \ 3, 4), (5, 6))
i_xtgm_cpyin(D, 0, (1, 2 \ 3, 4), (5, 6 \ 7, 8))
end
