* encode of many distinct strings: new codes follow the ascending byte order of the strings, an
* existing set keeps its codes and new strings follow its largest one, and decode gives every
* string back.
set obs 20000
generate long id = _n
generate str7 s = "v" + string(mod(id * 7919, 5003))
replace s = "V" + s in 1/7
encode s, generate(e)
quietly summarize e
display r(min) " " r(max)
sort s
assert e == e[_n - 1] + (s != s[_n - 1]) if _n > 1
assert e[1] == 1
decode e, generate(back)
assert back == s
* an existing set: its codes stay, the other strings follow 9000 in ascending order
label define known 3 "v10" 9000 "v4999" 12 "v2"
encode s, generate(k) label(known)
assert k == 3 if s == "v10"
assert k == 12 if s == "v2"
assert k == 9000 if s == "v4999"
quietly count if k > 9000
display r(N) " " `:label known maxlength'
assert k == k[_n - 1] + (s != s[_n - 1]) if _n > 1 & k > 9000 & k[_n - 1] > 9000
quietly summarize k
display r(max)
* noextend with the whole set: the same codes again
encode s, generate(k2) label(known) noextend
assert k2 == k
