* Loads the files R's haven wrote (releases 113 and 114), checks their values, and saves them
* again for haven to read.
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
