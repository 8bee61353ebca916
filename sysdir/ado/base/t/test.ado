*! test: passes its line to the built-in _test
program test
	version 8
	_test `0'
end
