* forvalues: first(step)last, first/last, first second to last
forvalues i = 101/103 {
    capture noisily error `i'
}
forvalues i = 103(-1)101 {
    capture noisily error `i'
}
forvalues i = 101 102 : 103 {
    capture noisily error `i'
}
forvalues i = 101 103 to 104 {
    capture noisily error `i'
}
forvalues i = 5/1 {
    capture noisily error 101
}
forvalues i = 1(0)5 {
    capture noisily error 101
}
forvalues i = 1/ {
}
forvalues i 1/2 {
}
forvalues i = 1/2
* foreach: words, quoted strings and compound quotes
foreach x in 101 "102" `"103"' {
    capture noisily error `x'
}
foreach x in {
    capture noisily error 101
}
foreach x of any 102 103 {
    capture noisily error `x'
}
foreach x of numlist 101/103 {
    capture noisily error `x'
}
foreach x of varlist a b {
}
foreach x foo 1 {
}
* continue goes on with the next pass; continue, break leaves the loop
foreach x in 101 102 103 {
    if 1 {
        if 1 {
            continue
        }
    }
    capture noisily error 101
}
foreach x in 101 102 103 {
    capture noisily error `x'
    continue, break
}
* continue takes only the option break: no varlist, if or in, and no other option
set obs 2
foreach spec in "x" "if 1" "in 1" ", brk" {
    foreach x in 1 2 {
        capture noisily continue `spec'
        if _rc {
            display "continue `spec': r(" _rc ")"
            continue, break
        }
    }
}
* while
while 0 {
    capture noisily error 101
}
while 1 {
    capture noisily error 102
    continue, break
}
* a failing pass ends the loop
forvalues i = 101/103 {
    error `i'
}
* loops inside programs
program define loopy
    forvalues i = 102/103 {
        capture noisily error `i'
    }
    foreach w in 101 {
        capture noisily error `w'
    }
    while 1 {
        continue, break
    }
    continue
end
loopy
