* what Vuro stores into the data and the observations it adds keep the sort
* order only as far as it holds: the sorted-by list ends before the first
* variable stored into (as replace ends it), and observations added hold
* . and "" over the whole cell (the list keeps the variables by which they
* sort where they stand) or, with nofill, the bytes of their rows (the list
* goes)
set obs 4
generate x = cond(_n < 3, 1, 2)
generate y = _n
generate str2 s = "ab"
sort x y
vuro: kv_store(1, "y", 9)
display "`:sortedby'"
vuro: kv_store(4, "x", 0)
display "`:sortedby'"
capture by x: generate long N = _N
assert _rc == 5
foreach f in `"_kv_store(1, 1, 5)"' `"kv_sstore(1, "s", "z")"' `"_kv_sstore(2, 3, "z")"' {
    sort x y s
    vuro: `f'
    display `"`f': `:sortedby'"'
}
sort s x
vuro: kv_store(1, "x", 3)
display "`:sortedby'"
sort x
vuro
V = .
kv_view(V, ., "x")
V[2] = 7
end
display "`:sortedby'"
* observations added: "" after "a" breaks the order by s, . after 2 keeps
* that by x
drop _all
set obs 5
generate str3 s = cond(_n <= 2, "a", "bcd")
generate x = _n
keep in 1/2
sort s x
vuro: kv_addobs(2)
display "`:sortedby'"
assert _N == 4 & s[3] == "" & s[4] == "" & x[4] == .
by s, sort: generate long N = _N
assert N == 2
sort x
vuro: kv_addobs(1)
display "`:sortedby'"
vuro: kv_addobs(1, 1)
display "`:sortedby'"
assert _N == 6
