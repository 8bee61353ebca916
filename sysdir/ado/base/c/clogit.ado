*! clogit: passes its line to the built-in _clogit
program clogit, byable(onecall)
	version 8
	if _by() {
		by `_byvars' `_byrc0': _clogit `0'
	}
	else {
		_clogit `0'
	}
end
