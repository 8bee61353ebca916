*! merge: passes its line to the built-in _merge
program merge
	version 8
	_merge `0'
end
