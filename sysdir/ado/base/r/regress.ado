*! regress: passes its line to the built-in _regress
program regress, byable(onecall)
	version 8
	if _by() {
		by `_byvars' `_byrc0': _regress `0'
	}
	else {
		_regress `0'
	}
end
