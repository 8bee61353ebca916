display "from a.do"
