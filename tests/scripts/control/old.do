* a loop whose header fails passes its body over, also under capture
capture noisily foreach v of varlist nosuch {
    display "body ran"
}
capture noisily forvalues i = 1/x {
    display "body ran"
}
capture noisily if nosuch == 1 {
    display "body ran"
}
display "after the failed headers"
* before version 8 a body may begin on the line of the brace and a brace may end a line
version 7
foreach x in a b {
   display "`x'"
}
foreach x in a b { display "one `x'" }
foreach x in c d {
  display "two `x'" }
forvalues i = 1/3 { display `i' }
forvalues i = 1/2 { display "x"
  display "y" }
foreach x in { display "empty list" }
program define p7
    foreach x in a b { display "p7 `x'" }
    forvalues i = 3(-1)1 {
        display `i' }
    foreach x of local nosuch { display "never" }
    if 1 { display "if ok" }
    while 0 { display "never" }
end
p7
version 10.1
* from version 8 the same lines are errors
foreach x in a b { display "one `x'" }
