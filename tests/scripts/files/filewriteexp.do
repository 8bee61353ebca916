* file write compiles each parenthesised expression as the expression compiler reads any other,
* blanks inside the parentheses included; a refused item writes nothing, and the items before it
* stay written.
set obs 3
generate x = _n
quietly summarize x
file open h using out.txt, write replace
* each line writes one number: 4, 2, 3, 4, then a formatted one between two strings, then
* strings
file write h (1 + r(N)) _n
file write h ( r(mean)) _n
file write h (r(N) ) _n
file write h (x[2] * 2) _n
file write h "a" %9.2f ( 1/3 ) "b" _n
file write h ( "s" + "t" ) " " %5s ( "u" ) _n
* an expression ends at its closing parenthesis, whatever follows it
file write h (1)(2)_n
* refused items: an unknown name, a bad directive, an unbalanced expression, a bad binary format;
* "kept" before each is written, nothing of the item
file write h "kept" (nosuch + 1) _n
file write h "kept" _skip(abc) _n
file write h "kept" (1 + (2) _n
file write h "kept" %1bx (1) _n
* the column counts on from what was written
file write h _n "ab"
file write h "d" (nosuch)
file write h _col(5) "c" _n
file close h
type out.txt
* binary items: the same reading of the expression; the items before a refused one stay
file open h using out.bin, write binary replace
file write h %1bu ( 60 + 5 ) %2bs ( 2 * 33 ) %4s ( "ab" + "c" )
file write h %1bu (7) %1bu (nosuch)
file write h %1bu (7) %1bu ("s")
file close h
hexdump out.bin
