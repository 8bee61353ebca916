* _XTRENORM's linear model from starts at which the likelihood cannot be computed (a standard
* deviation of 0 for the error): the fit ends at iteration 0 with the flat region and r(430),
* and leaves no results: the fit before it is gone with it. From (0,0,1,1) it reaches the maximum of six panels of
* two to four observations, as computed apart (the normal density of each panel with variance
* su^2 J + se^2 I, maximised by a general-purpose optimiser): ll -19.7254346167, x 1.18629105,
* _cons 1.52880973, su 1.09014070, se .47643373.
input id double x double y
1 0.5 3.6
1 -1.2 1.9
1 0.3 3.4
2 1.1 2.5
2 0.0 1.2
3 -0.7 0.9
3 0.9 3.6
3 1.6 4.7
3 -0.2 1.8
4 0.4 0.0
4 -1.5 -2.0
5 2.0 4.9
5 0.8 2.3
5 -0.4 2.0
6 1.3 1.9
6 -0.9 0.4
6 0.2 0.6
end
generate one = 1
matrix b1 = (0,0,1,1)
_XTRENORM y x, i(id) w(one) b(b1) regress tolerance(1e-12) nrtolerance(1e-18)
assert reldif(e(ll), -19.7254346167) < 1e-10 & reldif(_b[x], 1.18629105) < 1e-7 & reldif(_b[_cons], 1.52880973) < 1e-7
assert reldif(abs(_b[_lnsigu]), 1.09014070) < 1e-7 & reldif(abs(_b[_lnsige]), .47643373) < 1e-7
scalar ll1 = e(ll)
foreach s in "0,0,0,0" "0,0,1,0" "1,1.5,0,0" {
	quietly _XTRENORM y x, i(id) w(one) b(b1) regress tolerance(1e-12) nrtolerance(1e-18)
	assert e(ll) == ll1 & "`e(cmd)'" == "xtreg"
	matrix b0 = (`s')
	capture noisily _XTRENORM y x, i(id) w(one) b(b0) regress
	assert _rc == 430
	assert e(ll) == . & "`e(cmd)'" == ""
}
