*! help: hands its line to the built-in chelp
program help
	version 10
	chelp `0'
end
