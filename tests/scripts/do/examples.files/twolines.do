display "first line"
global twolines = 1 + 1
