program xcmd
	display "xcmd"
end
