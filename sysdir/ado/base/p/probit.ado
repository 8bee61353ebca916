*! probit: passes its line to the built-in _probit
program probit, byable(onecall)
	version 8
	if _by() {
		by `_byvars' `_byrc0': _probit `0'
	}
	else {
		_probit `0'
	}
end
