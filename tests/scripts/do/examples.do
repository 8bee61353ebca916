set obs 1
* do runs a do-file, echoing it, and ends with "end of do-file"
do twolines
* run shows nothing of the file below error level
run twolines
assert "$twolines" == "2"
* levels nest at most 64 deep (this file is the first): the 65th fails
global depth 0
capture noisily run deeper
display "deepest level reached: $depth"
assert $depth == 63
* a program defined twice
program define p
    display "p ran"
end
program define p
capture program define p
assert _rc == 110
* an ado-file that defines only a subprogram
onlysub
capture onlysub
assert _rc == 199
* if may not be followed by else on its line
if 1 else di 1
* forvalues ranges
forvalues i = 10(-5)0 {
    display "i = `i'"
}
forvalues i = 5/1 {
    display "never"
}
forvalues i = 1(0)5 {
    display "never"
}
local n 0
forvalues i = 1 3 : 9 {
    local n = `n' + `i'
}
assert `n' == 25
* continue outside a loop
continue
capture continue
assert _rc == 119
* set trace shows the lines of programs with dividers
program define tinner
    display "inner"
end
program define touter
    local x 2
    tinner `x'
end
set trace on
touter
set trace off
* a program's arguments are locals of its level
program define args3
    display `"0=[`0'] 1=[`1'] 2=[`2'] 3=[`3']"'
end
args3 a "b c" `"d "e" f"'
