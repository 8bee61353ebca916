* confirm: each case with its message and code
set obs 1
generate x = 1
generate str11 s11 = "a"
generate long abc = 2
capture noisily confirm existence
display _rc
confirm existence anything
capture noisily confirm names good 1bad
display _rc
capture noisily confirm names in
display _rc
capture noisily confirm names
display _rc
confirm variable x
confirm variable ab
capture noisily confirm variable ab, exact
display _rc
capture noisily confirm variable
display _rc
capture noisily confirm string variable x
display _rc
confirm numeric variable x abc
confirm long variable abc
capture noisily confirm str10 variable s11
display _rc
confirm str11 variable s11
capture noisily confirm bogus variable x
display _rc
confirm new variable a b
capture noisily confirm new variable a a
display _rc
capture noisily confirm new variable x
display _rc
capture noisily confirm new variable 1a
display _rc
confirm number 3.5
confirm integer number -3
capture noisily confirm integer number 3.5
display _rc
capture noisily confirm number .
display _rc
capture noisily confirm number 3 4
display _rc
capture noisily confirm number
display _rc
confirm format %9.2f
confirm string format %~12s
confirm date format %td
confirm ts format %tq
capture noisily confirm date format %9.2f
display _rc
capture noisily confirm ts format %d
display _rc
capture noisily confirm numeric format %9s
display _rc
capture noisily confirm format
display _rc
capture noisily confirm bogus
display _rc
* matrices and scalars, also among the stored results
matrix m = (1, 2)
scalar sc = 3
confirm matrix m
confirm scalar sc
capture noisily confirm matrix nosuch
display _rc
capture noisily confirm scalar m
display _rc
capture noisily confirm matrix r(nosuch)
display _rc
capture noisily confirm matrix
display _rc
count
confirm scalar r(N)
capture noisily confirm scalar e(N)
display _rc
* under by
sort x
capture noisily by x: confirm existence a
display _rc
* files: new probes without leaving a file behind
confirm new file newfile.txt
capture noisily confirm file newfile.txt
display _rc
file open h using made.txt, write
file close h
confirm file made.txt
capture noisily confirm new file made.txt
display _rc
capture noisily confirm new file nosuchdir/f.txt
display _rc
capture noisily confirm file
display _rc
* erase
erase made.txt
capture noisily erase made.txt
display _rc
capture noisily erase http://example.com/x.dta
display _rc
* dir passes its file pattern to ls as one argument, never to a shell
file open h using listed.txt, write
file close h
dir listed.txt, wide
capture noisily dir "x;touch pwned", wide
confirm new file pwned
capture noisily dir "a b", wide
confirm new file b
local long = "a"
forvalues i = 1/500 {
    local long `long'b
}
capture noisily dir `long'
display _rc
* discard drops what was loaded automatically; debug lists internals
program define loaded
    display "hi"
end
discard
debug obstest
debug foo
debug
debug sizes
* debug retvals lists the engine's table of r() scalars in slot order
count
debug retvals
program define r3, rclass
    return scalar b = 2
end
r3
debug retvals
