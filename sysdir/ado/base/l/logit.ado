*! logit: passes its line to the built-in _logit
program logit, byable(onecall)
	version 8
	if _by() {
		by `_byvars' `_byrc0': _logit `0'
	}
	else {
		_logit `0'
	}
end
