* tsset declares the time (and panel) variable and sorts the data in panel and time order,
* so that the operators work at once, in commands and in programs that take them
drop _all
input p t x
2 3 30
1 2 20
2 1 10
1 1 10
1 3 30
2 2 20
end
tsset p t
list
generate lx = L.x
assert lx == cond(t == 1, ., x - 10)
program tsprog
    syntax varlist(ts)
    summarize `varlist'
end
tsprog L.x D.x
* a time variable alone: the order of time
tsset t
assert t[1] == 1 & t[2] == 1 & t[3] == 2 & t[6] == 3
tsset
tsset, clear
capture noisily tsset
assert _rc == 111
