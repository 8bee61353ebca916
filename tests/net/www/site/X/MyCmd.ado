program mycmd
	display "mycmd"
end
