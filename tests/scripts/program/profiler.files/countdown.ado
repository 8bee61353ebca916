* countdown n: calls itself n more times
program define countdown
	args n
	if `n' > 0 {
		countdown `=`n' - 1'
	}
end
