* encode: codes in ascending string order, the strings as labels
set obs 4
generate str3 s = "b"
replace s = "a" in 2
replace s = "B" in 4
label variable s "the s"
encode s, gen(e)
label list e
display e[1] " " e[2] " " e[3] " " e[4] " `:variable label e' `:value label e'"
describe e
* an existing set keeps its codes, new strings follow its largest code
label define known 10 "b"
encode s, gen(k) label(known)
label list known
* noextend: strings the set lacks are listed and nothing is coded
label define partial 1 "b"
capture noisily encode s, gen(k2) label(partial) noextend
display _rc
label list partial
label define partial 2 "a" 3 "B", add
encode s, gen(k2) label(partial) noextend
display k2[1] " " k2[2] " " k2[4]
capture noisily encode s, gen(k3) noextend
display _rc
capture noisily encode e, gen(k3)
display _rc
capture noisily encode s
display _rc
capture noisily encode s e, gen(k3)
display _rc
* only the selected observations are coded; the rest is missing
encode s if _n > 2, gen(part)
display part[1] " " part[2] " " part[3] " " part[4]
label list part
* a set the command made goes when it fails
capture noisily encode s, gen(k4) label(fresh) noextend
display _rc
capture noisily label list fresh
display _rc
* decode: the label of each value; unlabelled values give the empty string
decode e, gen(t)
display t[1] "|" t[2] "|" t[3] "|" t[4]
describe t
replace e = .a in 4
label define e .a "missing a", add
decode e, gen(t2) maxlength(3)
display t2[1] "|" t2[4] "|"
generate x = 1
capture noisily decode x, gen(t3)
display _rc
label values x nosuch
capture noisily decode x, gen(t3)
display _rc
capture noisily decode s, gen(t3)
display _rc
capture noisily decode e, gen(t3) maxlength(300)
display _rc
* inspect
drop _all
set obs 12
generate x = _n - 4
replace x = 2.5 in 12
replace x = . in 11
label define xl 1 "one" 2 "two"
label values x xl
inspect x
display r(N) " " r(N_neg) " " r(N_0) " " r(N_pos) " " r(N_negint) " " r(N_posint) " " r(N_unique) " " r(N_undoc)
generate one = 7
inspect one
generate str1 s = "a"
inspect s
drop _all
set obs 150
generate y = _n
inspect y if y > 0
display r(N_unique)
