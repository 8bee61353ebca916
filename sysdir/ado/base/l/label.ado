*! label: passes its line, unexpanded, to the built-in _label
program label
	version 8
	_label `macval(0)'
end
