program greet
	display "hello from greet"
end
