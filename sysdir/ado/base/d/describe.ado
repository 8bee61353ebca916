*! describe: passes its line to the built-in _describe
program describe
	version 8
	_describe `0'
end
