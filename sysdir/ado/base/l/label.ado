*! label: passes its line, unexpanded, to the built-in _label
*! The line is read under version 8; _label runs under the caller's version, which decides the
*! form of the lines label save writes.
program label
	version 8
	version `=_caller()': _label `macval(0)'
end
