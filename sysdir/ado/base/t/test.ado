*! test: passes its line to the built-in _test
*! The line is read under version 8; _test runs under the caller's version, which decides
*! where the error terms of a test after anova come from (error() before version 6).
program test
	version 8
	version `=_caller()': _test `0'
end
