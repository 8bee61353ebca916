program secret
	display "a file outside the site"
end
