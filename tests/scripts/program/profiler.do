* The program profiler: with set profiling on, each completed call of a program counts in
* .__profile.CLASS.PNAME.n, and its time, less that of the programs it calls, adds to .t; the
* class is the ado-file the program came from, else the program's own name.
set obs 1
.__profile = .null.new
set profiling on
goodp
goodp
set profiling off
assert `.__profile.goodp.Pgoodp.n' == 2 & `.__profile.goodp.Pgoodp_sub.n' == 2
assert `.__profile.goodp.Pgoodp.t' >= 0 & `.__profile.goodp.Pgoodp_sub.t' > 0
* off: nothing more is counted
goodp
assert `.__profile.goodp.Pgoodp.n' == 2
* a recursive program counts once per completed call; set profiling on makes the store when
* there is none
_cls free __profile
set profiling on
countdown 3
program define here
	display "here"
end
here
set profiling off
assert `.__profile.countdown.Pcountdown.n' == 4 & `.__profile.here.Phere.n' == 1
