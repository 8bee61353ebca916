display "one"
display "two"
