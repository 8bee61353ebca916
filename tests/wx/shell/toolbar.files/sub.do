display "in sub.do"
