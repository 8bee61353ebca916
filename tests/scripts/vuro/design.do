* The design-based built-ins called from Vuro: a mean with its variance over two strata of two
* units, and the failures shown with the built-in's name (an engine code with its own message)
vuro
b = V = c = st = no = ws = ps = pw = sw = sW = ns = n1 = nc = J(1, 1, 0); none = J(0, 0, .)
y = (1 \ 3 \ 2 \ 6); one = J(4, 1, 1); strata = (1 \ 1 \ 2 \ 2)
_svy(b, V, none, none, c, st, no, ws, ps, pw, sw, sW, ns, n1, nc, 2, y, none, one, none, 1, one, 1, none, strata, none, none, 1, 0)
b
V
c
ns
_svy(b, V, none, none, c, st, no, ws, ps, pw, sw, sW, ns, n1, nc, 5, y, none, one, none, 1, one, 1, none, strata, none, none, 1, 0)
_svy(b, V, none, none, c, st, no, ws, ps, pw, sw, sW, ns, n1, nc, 2, y, none, one, none, 1, one, 1, (4 \ 4 \ 4 \ 5), strata, none, none, 1, 0)
_svy(b, V, none, none, c, st, no, ws, ps, pw, sw, sW, ns, n1, nc, 2, y, none, one, none, 1, one, 1, (4 \ 4 \ 1.5 \ 1.5), strata, none, none, 1, 0)
_svy(b, V, none, none, c, st, no, ws, ps, pw, sw, sW, ns, n1, nc, 2, y, none, one, none, 1, one, 1, none, strata, none, none, 1.5, 0)
_svy(b, V, none, none, c, st, no, ws, ps, pw, sw, sW, ns, n1, nc, 2, y, none, one, none, 1, one, 1, none, strata, none, ((1 \ 1 \ 2 \ 2), (5 \ 5 \ -5 \ 5)), 1, 0)
_robust(V, none, none, c, ps, pw, st, no, ws, y, one, 1, none, one, one, 0, 1, none, strata, none, none, 1, 1)
V
c
_robust(V, none, none, c, ps, pw, st, no, ws, y, one, 1, none, one, one, 0, 1, (-1 \ -1 \ 4 \ 4), strata, none, none, 1, 1)
_robust(V, none, none, c, ps, pw, st, no, ws, y, one, 0, none, one, one, 0, 1, none, strata, none, none, 1, 1)
end
