display "café"
