*! predict: passes its line to the built-in _predict
program predict
	version 8
	_predict `0'
end
