* The extraction form of version 5 and before, matrix A = B[rows, cols], whatever comes before
* the target name: a prefix, the word define or substitute (abbreviated too), a version prefix
* under a later version. Each result is the block, with the source's row and column names.
set obs 1
matrix C2 = (2\5\8)
matrix C3 = (3\6)
matrix B22 = (4,5\7,8)
version 5
matrix input T = (1,2,3\4,5,6\7,8,9)
matrix rownames T = a b c
matrix X = T[2..3, .]
matrix list X
quietly matrix Y = T[1, 1]
matrix list Y
matrix define W = T["b".."c", 2..3]
matrix list W
matrix def W2 = T[., 2]
assert mreldif(W2, C2) == 0 & "`: rownames W2'" == "a b c" & "`: colnames W2'" == "c2"
capture noisily matrix substitute S = T[3, 3]
assert S[1,1] == 9 & "`: rownames S'" == "c"
noisily matrix define N = T[1..2, 3]
assert mreldif(N, C3) == 0 & "`: rownames N'" == "a b"
* A version prefix under a later version takes the extraction form; without it the expression
* compiler reads the subscripts (default names on a 1 x 1 result).
version 9
version 5: matrix V = T[1, 1]
matrix list V
version 5: quietly matrix define V2 = T[2..3, 1..2]
assert mreldif(V2, B22) == 0 & "`: rownames V2'" == "b c"
matrix E = T[1, 1]
matrix list E
* Errors of the extraction form come from it, not from a misread prefix.
version 5
foreach c in "198 T[3..2, 1]" "198 T[1, 1] junk" "111 nosuch[1, 1]" "198 T[0, 1]" "503 T[4, 1]" {
	gettoken rc src : c
	capture noisily matrix define Z = `src'
	assert _rc == `rc'
	capture noisily quietly matrix Z = `src'
	assert _rc == `rc'
}
capture matrix list Z
assert _rc == 111
