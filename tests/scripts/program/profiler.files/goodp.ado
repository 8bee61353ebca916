* goodp: a program of its own file that calls a subprogram of the same file
program define goodp
	version 10
	goodp_sub
end
program define goodp_sub
	local s = 0
	forvalues i = 1/50 {
		local s = `s' + `i'
	}
end
