* Loads the files R's haven wrote (releases 113 and 114), checks their values, and saves them
* again for haven to read; haven's default release (118) is newer than what is read here and is
* refused with the newer-release message. Values at or above 2^1023 that are no missing value are
* saved as the plain "." haven reads as NA, and a dataset of observations without variables as
* an empty one.
foreach f in r8 r10 {
	use `f', clear
	assert _N == 4 & "`c(k)'" == "4"
	assert nn[1] == 1.5 & nn[2] == -2.25 & nn[3] == .a & nn[4] == 1e10
	assert kk[1] == 1 & kk[2] == -70000 & kk[3] == 3 & kk[4] == .
	assert ss[1] == "a" & ss[2] == "" & ss[3] == "hello" & ss[4] == "xyz"
	assert gg[1] == 1 & gg[2] == 2
	_datasignature
}
save ours, replace
save ours113, oldformat replace
capture noisily use r14, clear
assert _rc == 610
drop _all
set obs 3
generate double a = 1e308
replace a = real("1e308") in 2
replace a = 1.5 in 3
generate float b = 1e308
save canon, replace
drop _all
set obs 5
save novars, emptyok replace
