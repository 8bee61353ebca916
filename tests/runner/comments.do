* A do-file whose comments stand in every place the log echoes them: the
* runner's own test (comments.py) edits, adds and removes them.
// a line comment
/* a block comment
   of two lines */
display "one"
* a comment long enough that the log wraps it at the seventy-ninth column, here
program define shout
	* a comment inside a program definition
	display "shout `0'"
	// and another
end
shout loud
forvalues i = 1/2 {
	* inside a loop
	display `i'
}
if 1 {
	* inside a block
	display "in the block"
}
do nested
vuro
// a Vuro comment
x = 3
/* a Vuro block comment */
x
end
display ". * printed: no comment"
display "  1. // printed"
* the last line
