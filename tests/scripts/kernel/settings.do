set maxiter 100, permanently
set maxiter 20000
set textsize 401
set Level 90
set li 72
query output
set more 5, permanently
* c(more) tells whether paging is on: the old "set more #" pages for every # but 1
foreach v in 5 1 0 off on {
    set more `v'
    display "set more `v': c(more) " c(more) ", :set more `:set more'"
}
set httpproxypw secret
query network
capture noisily assert 1==1, null
if _rc != 8 error 9
set memory 50
set memory 0
set obs 20
set obs 25
set obs 10
set memory 20m
capture noisily assert 1==0 // message under test
if _rc != 9 error 9
capture noisily assert 1==0, rc0 // message under test
if _rc != 0 error 9
version 10.2
version 101
version 9: version
version
timer on 1
timer on 1
timer off 1
timer on 101
pref bogus
program define setpw
    set httpproxypw `1'
end
set trace on
setpw abc
set trace off
* the trace styles the highlight text (with word, only where it stands apart), and draws its
* rules in the text colour
program define hl
    display "abc abcd xabc {abc}"
end
quietly log using trace.zazi, replace
set trace on
set tracehilite abc, word
hl
set tracehilite "{abc}"
hl
set tracehilite ""
set trace off
quietly log close
type trace.zazi, asis
