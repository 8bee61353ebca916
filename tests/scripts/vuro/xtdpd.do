* The dynamic-panel GMM built-ins. Tables: _xtdpd_getpinfoi on three panels (the second with
* no in-sample row, whose observations get missing), _xtdpd_update_tinfoi (missing times never
* counted, an unknown time variable), _xtdpd_mkzlev_infoi (only values exactly 1 count).
input long id yr flag
1 1 0
1 2 1
1 3 1
1 4 1
2 1 0
2 2 0
2 3 0
3 2 1
3 3 0
3 4 1
end
generate dt = 99
vuro
X = kv_data(., ("id", "yr", "flag", "yr"))
T = ((1, 4 \ 5, 7 \ 8, 10), J(3, 5, 0))
R = J(3, 3, 0)
_xtdpd_getpinfoi(T, X, R, kv_varindex("dt"))
T
R
kv_data(., "dt")'
P = ((2 \ 3 \ 4 \ .), J(4, 6, 0))
_xtdpd_update_tinfoi(T, 1, 2, 1, 3, "yr", P)
end
replace yr = . in 1
replace yr = . in 5
vuro
_xtdpd_update_tinfoi(T, 1, 1, 2, 3, "yr", P)
P
_xtdpd_update_tinfoi(T, 1, 1, 2, 3, "nosuchvar", P)
_xtdpd_update_tinfoi(T, 1, 1, 2, 3, ("yr", "yr"), P)
_xtdpd_update_tinfoi(T, 1, 1, 2, 3, 1, P)
_xtdpd_update_tinfoi(T, 1, 1, 2, 4, "yr", P)
_xtdpd_update_tinfoi(T, 1, 1, 3, 3, "yr", P)
L = (1, 3, 0, 0, 0 \ 4, 5, 0, 0, 0)
_xtdpd_mkzlev_infoi(L, (0, 0, 1 \ 0, 0, 2 \ 0, 0, .999 \ 0, 0, 1 \ 0, 0, 1))
L
// A panel's rows beyond the data matrix or the dataset: refused, nothing written.
T0 = T
_xtdpd_getpinfoi(T, X[1..9, .], R, kv_varindex("dt"))
_xtdpd_getpinfoi(T, X, J(3, 2, 0), kv_varindex("dt"))
_xtdpd_getpinfoi(T, X, R, 99)
_xtdpd_mkzlev_infoi(L, J(4, 3, 1))
Vw = .; kv_view(Vw, ., ("id", "yr", "flag"))
_xtdpd_mkzlev_infoi(L, Vw)
_xtdpd_getpinfoi(T, X, R, (1, 2))
_xtdpd_getpinfoi(T, X, "R", kv_varindex("dt"))
T == T0
end
* _xtdpd_mkzi: two panels of periods 1 to 4 with two instruments; panel 1 in the sample in
* periods 3 and 4, panel 2 in periods 2 and 4 (its period 3 group stays as passed). Lags
* reaching before the panel and missing values give 0. Cells not written keep -1.
vuro
X = (1, 0, 1, 10, 20 \ 1, 0, 2, 11, . \ 1, 0, 3, 12, 22 \ 1, 0, 4, 13, 23 \
     2, 0, 1, 30, 40 \ 2, 0, 2, 31, 41 \ 2, 0, 3, 32, 42 \ 2, 0, 4, 33, 43)
TR = (0, 0, 3, 0, 2, 0, 0, 4, 5 \ 0, 0, 6, 0, 2, 0, 0, 3, 5)
P = (2, 1, 1, 1, 1, 1, 1 \ 3, 3, 1, 3, 1, 1, 1 \ 4, 3, 1, 3, 1, 1, 1 \ ., 7, ., ., 3, ., .)
Z = J(4, 10, -1)
_xtdpd_mkzi(0, 10, X, TR, P, 2, Z)
Z
// The period of an observation's first row already past it; a period missing from P.
Z = J(4, 10, 0)
_xtdpd_mkzi(0, 10, X, (0, 0, 4, 0, 1, 0, 0, 4), P, 2, Z)
_xtdpd_mkzi(0, 10, X, TR, P[(1 \ 3 \ 4), .], 2, Z)
// Shapes that do not hold: nothing written.
Z = J(4, 10, 0)
_xtdpd_mkzi(0, 9, X, TR, P, 2, Z)
_xtdpd_mkzi(0, 9, X, TR, P, 2, J(4, 9, 0))
_xtdpd_mkzi(0, 10, X, TR, P, 2, J(3, 10, 0))
_xtdpd_mkzi(0, 10, X[1..7, .], TR, P, 2, Z)
_xtdpd_mkzi(0, 10, X, TR, P, 3, Z)
all(Z :== 0)
end
* _xtdpd_inmult3i: the block product, zeroing the whole target block first or adding to it,
* either operand transposed; a block beyond its matrix changes nothing.
vuro
A = (1, 2, 0 \ 0, 4, 5 \ 7, 0, 9)
B = (1, 2, 3, 4 \ 5, 6, 7, 8 \ 9, 10, 11, 12)
C = J(4, 4, 9)
_xtdpd_inmult3i(A, 1, 2, 2, 3, B, 2, 1, 3, 2, C, 1, 1, 3, 3, 0, 0, 0)
C
C = J(4, 4, 1)
_xtdpd_inmult3i(A, 1, 2, 2, 3, B, 2, 1, 3, 2, C, 2, 2, 3, 3, 1, 0, 0)
C == J(4, 4, 1) + (J(1, 4, 0) \ J(2, 1, 0), A[1..2, 2..3] * B[2..3, 1..2], J(2, 1, 0) \ J(1, 4, 0))
// op(B) transposed: B's block from row 2, column 3 read as B[2 + k - 1, 3 + j - 1].
C = J(4, 4, 0)
_xtdpd_inmult3i(A, 1, 1, 3, 2, B, 2, 3, 3, 4, C, 1, 1, 3, 2, 0, 0, 1)
C[1..3, 1..2] == A[1..3, 1..2] * B[2..3, 3..4]'
C = J(4, 4, 0)
_xtdpd_inmult3i(A, 1, 1, 3, 2, B, 1, 1, 3, 4, C, 1, 1, 2, 4, 0, 1, 0)
C[1..2, 1..4] == A[1..3, 1..2]' * B
C = J(4, 4, 5)
_xtdpd_inmult3i(A, 1, 1, 4, 2, B, 1, 1, 3, 4, C, 1, 1, 2, 4, 0, 1, 0)
_xtdpd_inmult3i(A, 1, 1, 3, 2, B, 1, 1, 3, 5, C, 1, 1, 2, 4, 0, 1, 0)
_xtdpd_inmult3i(A, 1, 1, 3, 2, B, 1, 1, 3, 4, C, 1, 1, 2, 3, 0, 1, 0)
_xtdpd_inmult3i(A, 0, 1, 3, 2, B, 1, 1, 3, 4, C, 1, 1, 2, 4, 0, 1, 0)
_xtdpd_inmult3i(A, 1, 1, 3, 3, B, 1, 1, 2, 4, C, 1, 1, 3, 4, 0, 0, 0)
_xtdpd_inmult3i(A, 1, 1, 3, 2, B, 1, 1, 3, 4, C, 1, ., 2, 4, 0, 1, 0)
all(C :== 5)
end
* The panel sums over three stacked panels of 2, 0 and 3 difference rows (T1: count, first
* and last row in columns 5 to 7) and 2, 1 and 0 level rows (T2: first, last, count), each
* against the same sum written out per panel.
vuro
function rowsof(X, a, b) return(b < a ? J(0, cols(X), 0) : X[a..b, .])
T1 = (0, 0, 0, 0, 2, 1, 2 \ 0, 0, 0, 0, 0, 3, 2 \ 0, 0, 0, 0, 3, 3, 5)
T2 = (1, 2, 2 \ 3, 3, 1 \ 1, 0, 0)
Z = (1, 0, 2 \ 0, 3, 1 \ 2, 2, 0 \ 0, 1, 4 \ 5, 0, 1)
X = (1, 2 \ 0, 1 \ 3, 0 \ 1, 1 \ 2, -1)
u = (1 \ -2 \ .5 \ 3 \ -1); w = (2 \ 1 \ 0 \ 1 \ 2); V = (u, (3 \ 1 \ 0 \ -2 \ 1))
// A panel's difference rows (T1) and level rows (T2) of a stacked matrix.
function dr(M, T, p) return(rowsof(M, T[p, 6], T[p, 5] > 0 ? T[p, 7] : 0))
function lr(M, T, p) return(rowsof(M, T[p, 1], T[p, 3] > 0 ? T[p, 2] : 0))
g = h = R = .
_xtdpd_inmult4i(T1, 5, 3, u, w, Z, X, g, h, R)
E = J(3, 2, 0); for (p = 1; p <= 3; p++) E = E + dr(Z, T1, p)' * dr(u, T1, p) * dr(w, T1, p)' * dr(X, T1, p)
mreldif(R, E) < 1e-15
(g', h)
_xtdpd_inmult4i(T1, 5, 3, u, J(5, 1, .), Z, Z, g, h, R)
E = J(3, 3, 0); for (p = 1; p <= 3; p++) E = E + dr(Z, T1, p)' * dr(u, T1, p) * dr(u, T1, p)' * dr(Z, T1, p)
mreldif(R, E) < 1e-15
_xtdpd_inmult4i(T1, 5, 3, u[1..4], w, Z, X, g, h, R)
_xtdpd_inmult4i(T1, 8, 3, u, w, Z, X, g, h, R)
_xtdpd_inmult4i(T1, 5, 3, u, w, Z, X, g, g, R)
_xtdpd_inmult4i(T1, 5, 3, u, w, Z, X, g, h, Z)
// GLS sums: X_i' H[pos_i, pos_i] Y_i with the positions in columns 4 onward.
H = (4, 1, 0, 0, 2, 0 \ 1, 3, 0, 1, 0, 0 \ 0, 0, 2, 0, 0, 1 \ 0, 1, 0, 5, 1, 0 \ 2, 0, 0, 1, 6, 2 \ 0, 0, 1, 0, 2, 7)
PP = (2, 1, 0, 1, 2, 0 \ 0, 0, 0, 0, 0, 0 \ 3, 3, 0, 4, 5, 6)
W = Vv = .
_xtdpd_glsaccum3i(X, H, PP, V, 3, W, Vv, R)
E = X[1..2, .]' * H[(1, 2), (1, 2)] * V[1..2, .] + X[3..5, .]' * H[(4, 5, 6), (4, 5, 6)] * V[3..5, .]
mreldif(R, E) < 1e-15
Vv
W = Vv = "kept"
_xtdpd_glsaccum3i(X, H, PP, J(5, 0, 0), 3, W, Vv, R)
(rows(R), cols(R), W == "kept", Vv == "kept")
_xtdpd_glsaccum3i(X, H, PP, V, 2, W, Vv, R)
_xtdpd_glsaccum3i(X, H[1..5, 1..5], PP, V, 3, W, Vv, R)
_xtdpd_glsaccum3i(X, H[1..5, .], PP, V, 3, W, Vv, R)
// The moment rows of _xtdpd_level_mka2i: (u'Xa | w'Xb | u'Xc + w'Xd) per panel; panel 3 has
// no level rows and still gets u'Xc.
Xb = (1 \ 2 \ -1); Xd = (0 \ 1 \ 3); ul = (2 \ -1 \ 1)
hz = g = A = .
_xtdpd_level_mka2i(0, X, Xb, u, Xd, T1, T2, u, ul, Z, hz, g, A)
E = J(4, 4, 0); F = J(4, 3, 0)
for (p = 1; p <= 3; p++) {
	gp = (dr(u, T1, p)' * dr(X, T1, p), lr(ul, T2, p)' * lr(Xb, T2, p), dr(u, T1, p)' * dr(u, T1, p) + lr(ul, T2, p)' * lr(Xd, T2, p))
	E = E + gp' * gp; F = F + gp' * (dr(u, T1, p)' * dr(Z, T1, p))
}
mreldif(A, E) < 1e-15
_xtdpd_level_mka2i(1, X, Xb, u, Xd, T1, T2, u, ul, Z, hz, g, A)
mreldif(A, F) < 1e-15
_xtdpd_level_mka2i(0, X, J(3, 0, 0), u, Xd, T1, T2, u, ul, Z, hz, g, A)
(rows(A), cols(A))
_xtdpd_level_mka2i(0, X, Xb, u, Xd, T1, T2, u, ul, Z, (1, 2 \ 3, 4), g, A)
_xtdpd_level_mka2i(0, X, Xb, u, (Xd, Xd), T1, T2, u, ul, Z, hz, g, A)
_xtdpd_level_mka2i(0, X, Xb, u, Xd, T1, T2, u, ul[1..2], Z, hz, g, A)
// The residual sandwich; with V's column equal to u it is twice the outer product sum.
W1 = W2 = .; A = 0
_xtdpd_mka3ji(Z, u, T1, 3, V, 2, 3, A, W1, W2)
E = J(3, 3, 0); for (p = 1; p <= 3; p++) E = E + dr(Z, T1, p)' * (dr(u, T1, p) * dr(V[., 2], T1, p)' + dr(V[., 2], T1, p) * dr(u, T1, p)') * dr(Z, T1, p)
mreldif(A, E) < 1e-15
_xtdpd_mka3ji(Z, u, T1, 3, V, 1, 3, A, W1, W2)
E = J(3, 3, 0); for (p = 1; p <= 3; p++) E = E + 2 * dr(Z, T1, p)' * dr(u, T1, p) * dr(u, T1, p)' * dr(Z, T1, p)
mreldif(A, E) < 1e-15
_xtdpd_mka3ji(Z, u, T1, 3, V, 1, 2, A, W1, W2)
_xtdpd_mka3ji(Z, u, T1, 3, V, 3, 3, A, W1, W2)
_xtdpd_mka3ji(Z, u, T1, 3, V, 1, 3, "A", W1, W2)
// The derivative sums: W_p = (X1'Z1 \ X2'Z1 + X3'Z2), g_p likewise with y; then
// A += (g_p'w) W_p + g_p (w'W_p). Panel 2 has level rows only.
Z2 = (1, 1, 0 \ 0, 2, 1 \ 3, 0, 1); X3 = (1 \ 0 \ 2); y2 = (1 \ 2 \ -1); wk = (.5 \ -1)
A = h = W = g = .
_xtdpd_mka3j_zL0i(X[., 1], X[., 2], X3, u, y2, T1, T2, 3, 2, Z, Z2, wk, A, h, W, g)
E = J(2, 3, 0)
for (p = 1; p <= 3; p++) {
	Wp = (dr(X[., 1], T1, p)' * dr(Z, T1, p) \ dr(X[., 2], T1, p)' * dr(Z, T1, p) + lr(X3, T2, p)' * lr(Z2, T2, p))
	gp = (dr(X[., 1], T1, p)' * dr(u, T1, p) \ dr(X[., 2], T1, p)' * dr(u, T1, p) + lr(X3, T2, p)' * lr(y2, T2, p))
	if (rows(dr(Z, T1, p)) + rows(lr(Z2, T2, p))) E = E + (gp' * wk) * Wp + gp * (wk' * Wp)
}
mreldif(A, E) < 1e-14
// The system form with a block over the level rows alone.
wk3 = (.5 \ -1 \ 2)
_xtdpd_mka3j_sysi(X[., 1], X3, X[., 2], Xd, u, y2, T1, T2, 3, 3, Z, Z2, wk3, A, h, W, g)
E = J(3, 3, 0)
for (p = 1; p <= 3; p++) {
	Wp = (dr(X[., 1], T1, p)' * dr(Z, T1, p) \ lr(X3, T2, p)' * lr(Z2, T2, p) \ dr(X[., 2], T1, p)' * dr(Z, T1, p) + lr(Xd, T2, p)' * lr(Z2, T2, p))
	gp = (dr(X[., 1], T1, p)' * dr(u, T1, p) \ lr(X3, T2, p)' * lr(y2, T2, p) \ dr(X[., 2], T1, p)' * dr(u, T1, p) + lr(Xd, T2, p)' * lr(y2, T2, p))
	E = E + (gp' * wk3) * Wp + gp * (wk3' * Wp)
}
mreldif(A, E) < 1e-14
// 3999: Z1 and Z2 of different widths before anything changes; no difference-and-level
// columns after the outputs are laid out (A and h zeroed).
A = "kept"
_xtdpd_mka3j_zL0i(X[., 1], X[., 2], X3, u, y2, T1, T2, 3, 2, Z, Z2[., 1..2], wk, A, h, W, g)
A
_xtdpd_mka3j_zL0i(X[., 1], J(5, 0, 0), J(3, 0, 0), u, y2, T1, T2, 3, 2, Z, Z2, wk, A, h, W, g)
(rows(A), cols(A), all(A :== 0), all(h :== 0))
_xtdpd_mka3j_zL0i(X[., 1], X[., 2], X3, u, y2, T1, T2, 3, 3, Z, Z2, wk, A, h, W, g)
_xtdpd_mka3j_sysi(X[., 1], X3, X[., 2], Xd, u, y2, T1, T2, 3, 3, Z, Z2, wk3, "A", h, W, g)
_xtdpd_mka3j_sysi(X[., 1], X3, X[., 2], Xd, u, y2, T1, T2, 3, 3, Z, Z2, wk3', A, h, W, g)
end
