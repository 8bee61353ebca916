* Matrix literals and the Kronecker product outside matrix context are refused as matrix
* syntax (509), not looked up as names; a function of one argument given two is a wrong
* argument count (198). In matrix context the same forms work.
matrix A = (1,2\3,4)
set obs 1
generate x = 1
foreach e in "(1,2)" "(1\2)" "(A,A\A,A)" "A#A" "1+A#A" "-(x,1)" "sqrt(4,5)" "abs(1,2,3)" {
	capture noisily scalar z = `e'
	display "`e' -> " _rc
}
* a comma inside a string, a subscript or a nested call is no list
display abs(A[1,2]) " " abs(el(A,2,1)) " " length("a,b#c") " " abs((3))
matrix K = A#A
matrix C = (1,2)
matrix D = sqrt(4)
display colsof(K) " " colsof(C) " " D[1,1]
