program other
	display "other"
end
