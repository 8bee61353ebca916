*! cnreg: passes its line to the built-in _cnreg
program cnreg, byable(onecall)
	version 8
	if _by() {
		by `_byvars' `_byrc0': _cnreg `0'
	}
	else {
		_cnreg `0'
	}
end
