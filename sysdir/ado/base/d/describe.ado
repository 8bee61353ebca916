*! describe: passes its line, unexpanded, to the built-in _describe
program describe
	version 8
	_describe `macval(0)'
end
