program lsecret
	display "a file outside the site"
end
