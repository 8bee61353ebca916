* capture keeps the code of the loop or block it ran, typed in a do-file as inside a program: the
* loop's own failure, a failure in its header, under noisily and quietly too; a loop that ends
* well sets _rc to 0.
capture forvalues i = 1/2 {
	error 459
}
display "forvalues: " _rc
capture foreach x in a b {
	error 459
}
display "foreach: " _rc
local n 0
capture while `n' < 5 {
	local n = `n' + 1
	error 459
}
display "while: " _rc " after `n' pass"
capture forvalues i = 1/x {
	display "not run"
}
display "forvalues header: " _rc
capture foreach x of nosuch a {
	display "not run"
}
display "foreach header: " _rc
capture noisily forvalues i = 1/2 {
	error 459
}
display "capture noisily: " _rc
capture quietly foreach x in a {
	error 459
}
display "capture quietly: " _rc
capture {
	forvalues i = 1/2 {
		error 459
	}
}
display "block around a loop: " _rc
capture forvalues i = 1/2 {
	local last `i'
}
display "a loop that ends well: " _rc ", last `last'"
* The same inside a program.
program define inprogram
	capture forvalues i = 1/2 {
		error 459
	}
	display "in a program, forvalues: " _rc
	capture forvalues i = 1/x {
	}
	display "in a program, forvalues header: " _rc
end
inprogram
