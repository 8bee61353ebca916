* A pattern that backtracks for long, matched in every one of 50 observations: the matches
* poll Break.
set obs 50
generate s = "`: display _dup(40) "a"'b"
generate m = regexm(s, "^(a|aa)*c")
