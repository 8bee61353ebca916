program mycmd
	display "mycmd from the update"
end
