* x = 3 . .a 1 2 1, s = "b" "B" "" "a" "b" "a"
set obs 6
generate x = 3 in 1
replace x = . in 2
replace x = .a in 3
replace x = 1 in 4
replace x = 2 in 5
replace x = 1 in 6
generate str1 s = "b" in 1
replace s = "B" in 2
replace s = "a" in 4
replace s = "b" in 5
replace s = "a" in 6
generate id = _n
* missing values sort last, in the order . .a
sort x
display x[1] " " x[2] " " x[3] " " x[4] " " x[5] " " x[6]
display "`:sortedby'"
* ties keep their order with stable
generate long back = 7 - _n
sort back
sort x, stable
display id[1] " " id[2]
* strings sort by bytes: the empty string first, upper case before lower
sort s id
display `"[`=s[1]'] [`=s[2]'] [`=s[3]'] [`=s[4]'] [`=s[5]'] [`=s[6]']"'
* a sort of part of the data that moves observations forgets the sort order
sort id in 1/3
display "[`:sortedby']"
* sorting sorted data keeps the seed; descending data is reversed
sort id
query sortseed
local seed `r(sortseed)'
sort id
query sortseed
assert `r(sortseed)' == `seed'
sort x
query sortseed
assert `r(sortseed)' != `seed'
sort id
generate negid = -id
sort negid
assert id[1] == 6 & id[6] == 1
* replace of a sort variable shortens the sort order
sort s id
replace id = id in 1
display "`:sortedby'"
replace id = 7 in 1
display "`:sortedby'"
* index(): the index variable breaks ties, after putting observations where it says
sort id
generate long ix = 7 - _n
sort s, index(ix)
display id[1] " " id[2] " " id[3] " " id[4] " " id[5] " " id[6]
display "`:sortedby'"
sort s, index(ix) stable
sort s in 1/2, index(ix)
sort s, index(nosuch)
sort
sort nosuch
