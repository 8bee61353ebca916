*! qreg: passes its line to the built-in _qreg
program qreg
	version 8
	_qreg `0'
end
