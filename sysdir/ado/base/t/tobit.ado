*! tobit: passes its line to the built-in _tobit
program tobit, byable(onecall)
	version 8
	if _by() {
		by `_byvars' `_byrc0': _tobit `0'
	}
	else {
		_tobit `0'
	}
end
