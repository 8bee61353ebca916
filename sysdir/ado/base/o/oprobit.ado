*! oprobit: passes its line to the built-in _oprobit
program oprobit, byable(onecall)
	version 8
	if _by() {
		by `_byvars' `_byrc0': _oprobit `0'
	}
	else {
		_oprobit `0'
	}
end
