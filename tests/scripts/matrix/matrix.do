* The matrix command: assignment, listing, names, subscripts, functions and the failures that
* leave the target as it was.
set obs 1
matrix A = (1,2\3,4)
matrix list A
matrix S = (4,2\2,3)
matrix list S
matrix list S, nohalf title(a title) format(%5.2f)
matrix list S, noheader nonames noblank

* Names: four names on two rows is refused and changes nothing; a long name is invalid.
matrix rownames A = price weight
capture noisily matrix rownames A = a b c d
assert _rc == 503
matrix coleq A = eq1
matrix colnames A = L.x y
matrix list A
capture noisily matrix abcdefghijabcdefghijabcdefghijabc = (1)
assert _rc == 198
local rn : rownames A
local cf : colfullnames A
local ce : coleq A, quoted
display `"`rn'|`cf'|`ce'"'

* Operations; a failing one leaves B as it was and no temporary behind.
matrix A = (1,2\3,4)
matrix B = A*A'
matrix list B
capture noisily matrix B = A + 2
assert _rc == 503
capture noisily matrix B = A/0
assert _rc == 504
capture noisily matrix B = (A \ A) * inv(A)' + (1,2,3)
assert _rc == 503
matrix B0 = (5,11\11,25)
assert mreldif(B, B0) == 0
matrix dir

* Subscripted assignment and subscripts.
capture noisily matrix A[2,3] = 5
assert _rc == 503
matrix A[1.6,1] = 9
matrix list A
matrix C = (1,2,3\4,5,6\7,8,9)
matrix rownames C = a b c
matrix D = C["b".."c", 2...]
matrix list D
display C[3,1] + el(C, 2, 3)

* Inverses and decompositions.
matrix I1 = inv((2,1\1,1))
matrix list I1
capture noisily matrix I1 = inv((1,2\2,4))
assert _rc == 504
matrix I2 = invsym((1,2\2,4))
matrix list I2
matrix L = cholesky((4,2\2,3))
matrix list L
capture noisily matrix L = cholesky((1,2\2,1))
assert _rc == 506
matrix W0 = (2,1\1,3)
matrix W = sweep(W0, 1)
matrix list W
matrix R = corr((4,2\2,9))
matrix list R, format(%6.4f)

* Scalar functions of matrices never fail.
matrix A = (1,2\3,4)
matrix Z0 = J(2,2,0)
display det(A) " " trace(A) " " mreldif(A,A) " " rowsof(nosuch) " " issym(A) " " diag0cnt(Z0)

* Eigen decompositions.
matrix symeigen X v = (2,1\1,2)
matrix list X
matrix list v
capture noisily matrix symeigen X v = (1,2\3,4)
assert _rc == 505
matrix eigenvalues re im = (0,1\-1,0)
matrix list re
matrix list im
matrix svd U w V = (3,0\0,4\0,0)
matrix list w

* Joins, Kronecker products and vec.
matrix K = (1,2)#(1\1)
matrix list K
matrix Y = vec((1,2\3,4))
matrix list Y
matrix cat Z = A \ A'
matrix list Z
capture noisily matrix cat Z = A , (1)
matrix input N = (1 2, \ 3, 4 ,)
matrix list N
capture noisily matrix input N = (1,2\3)
assert _rc == 503

* The dispatcher.
capture noisily matrix
assert _rc == 501
capture noisily matrix foo
assert _rc == 501
matrix dir = (1,2)
matrix rename dir dir2
matrix d
matrix drop _all
matrix dir
