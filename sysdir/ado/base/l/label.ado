*! label: passes its line to the built-in _label
program label
	version 8
	_label `0'
end
