* generate and replace on three observations
set obs 3
generate x = _n
generate y = x[_n-1]
display y[1] " " y[2] " " y[3]
generate str s = "abc"
replace s = "abcdef" in 2
display s[1] "|" s[2]
generate byte b = 1
replace b = 1000 in 1
replace b = b
generate int i = 1
replace i = 2.5 in 1, nopromote
replace i = 1000 if i == 1, nopromote
generate byte c = 1000
replace c = 1000 in 1, nopromote
replace x = x[_n-1] + x in 2/l
display x[1] " " x[2] " " x[3]
generate double t = sum(x) if x > 1
display t[1] " " t[2] " " t[3]
quietly generate q = .
* errors
generate x = 1
generate a b = 1
generate str3 a = 1
replace x = "a"
replace x = 1, bogus
replace nosuch = 1
generate w = 1 [fw=x]
replace x = 1 [aw=x]
generate w = x + "a"
replace s = s + 1
* the generator and its seed
set seed 123456789
generate double u = runiform()
display %18.0g u[1] _skip(1) %18.0g u[2] _skip(1) %18.0g u[3]
set seed 2147483648
set seed abc
set seed 1 2
set seed
set seed X075bcd151f123bb5159a55e50022865746ae
