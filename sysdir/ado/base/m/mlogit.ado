*! mlogit: passes its line to the built-in _mlogit
program mlogit, byable(onecall)
	version 8
	if _by() {
		by `_byvars' `_byrc0': _mlogit `0'
	}
	else {
		_mlogit `0'
	}
end
