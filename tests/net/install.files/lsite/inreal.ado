program inlink
	display "inlink runs"
end
