program hello2
	display "hello two"
end
