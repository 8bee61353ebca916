*! ologit: passes its line to the built-in _ologit
program ologit, byable(onecall)
	version 8
	if _by() {
		by `_byvars' `_byrc0': _ologit `0'
	}
	else {
		_ologit `0'
	}
end
