* set tol is the one setting of the sweep inversion: invsym() of the matrix command, Vuro's
* invsym() and _invsym() with and without an order vector all read it. With tol 1 at .5 the
* second pivot of (1,.9\.9,1), whose remaining variance is .19, is dropped; with tol r 0 the
* rows are swept in their natural order and the order vector is passed by.
set obs 1
matrix P = (1,.9\.9,1)
matrix D = (1,0\0,0)
matrix Z0 = J(2,2,0)
matrix Full = invsym(P)
assert reldif(Full[1,1], 1/.19) < 1e-14 & reldif(Full[2,1], -.9/.19) < 1e-14
* At the starting values: the whole inverse, and the order vector's row first.
vuro: invsym((1, .9 \ .9, 1))
vuro: invsym((1, 1 \ 1, 1), 2)
set debug on
set tol 1 0.5
set tol r 0
set debug off
assert c(tol_1) == .5 & c(tol_r) == 0 & c(tol_0) == 1e-19
matrix Ti = invsym(P)
assert mreldif(Ti, D) == 0
matrix Ts = syminv(P)
assert mreldif(Ts, D) == 0
vuro: invsym((1, .9 \ .9, 1))
vuro: A = (1, .9 \ .9, 1); _invsym(A); A
vuro: invsym((1, 1 \ 1, 1), 2)
* Back to the starting values: the whole inverse and the order vector again.
set debug on
set tol 1 1e-9
set tol r 1
set debug off
matrix T2 = invsym(P)
assert mreldif(T2, Full) == 0
vuro: invsym((1, 1 \ 1, 1), 2)
* tol 0 is the floor of every tolerance: at 1 it drops both pivots of a matrix of .5s.
set debug on
set tol 0 1
set debug off
matrix T3 = invsym((.5,0\0,.5))
assert mreldif(T3, Z0) == 0
vuro: invsym((.5, 0 \ 0, .5))
